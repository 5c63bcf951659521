#!/usr/bin/env python3
"""A wire with a fixed delay, for the benchmarks, where the kernel has no netem.

Joins two network interfaces at layer 2 (raw packet sockets) and passes every frame from one
to the other after DELAY_MS milliseconds, in both directions and in order. Meant to run in a
network namespace of its own between two veth pairs; shaping (tbf) is done by the kernel on
the interfaces it sends on. Frames keep their offload header, so large TCP frames cross the
wire whole and the kernel cuts them up where it shapes. A frame that the send queue refuses
is dropped, as a full link drops it. Runs until it is stopped (SIGTERM or SIGINT).

Usage: delay_wire.py IFACE_A IFACE_B DELAY_MS
"""
import collections
import select
import signal
import socket
import sys
import time

SOL_PACKET = 263
PACKET_VNET_HDR = 15
PACKET_IGNORE_OUTGOING = 23
ETH_P_ALL = 0x0003
FRAME_MAX = 10 + 65536 + 256  # offload header, largest frame, room


def open_port(name):
    s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(ETH_P_ALL))
    s.setsockopt(SOL_PACKET, PACKET_VNET_HDR, 1)
    s.setsockopt(SOL_PACKET, PACKET_IGNORE_OUTGOING, 1)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 8 << 20)
    s.bind((name, 0))
    s.setblocking(False)
    return s


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    delay = float(sys.argv[3]) / 1000.0
    a, b = open_port(sys.argv[1]), open_port(sys.argv[2])
    other = {a: b, b: a}
    pending = {a: collections.deque(), b: collections.deque()}  # by the port they leave on
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(1))
    signal.signal(signal.SIGINT, lambda *_: stop.append(1))
    while not stop:
        due = [q[0][0] for q in pending.values() if q]
        timeout = max(0.0, min(due) - time.monotonic()) if due else 0.5
        try:
            ready, _, _ = select.select([a, b], [], [], timeout)
        except InterruptedError:
            continue
        for s in ready:
            out = pending[other[s]]
            while True:
                try:
                    frame = s.recv(FRAME_MAX)
                except (BlockingIOError, InterruptedError):
                    break
                except OSError:
                    return  # the interface went away: the wire is being taken down
                out.append((time.monotonic() + delay, frame))
        now = time.monotonic()
        for s, q in pending.items():
            while q and q[0][0] <= now:
                try:
                    s.send(q.popleft()[1])
                except OSError:
                    pass  # queue full: the frame is lost, as on a real link


if __name__ == "__main__":
    main()
