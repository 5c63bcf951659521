#!/usr/bin/env python3
"""A small stand-in for Pelvane's side of a server test, for the benchmarks.

Listens on the four local sockets, starts Kavo_Helper1 (optionally through a prefix such as
"ip netns exec client"), sends the server-test parameters, acknowledges every display
message, answers "200" with the speed texts and "220" with "999", and prints the results as
JSON on standard output: with the time (the monotonic clock, shared by every process of the
machine) of each progress value, of the first status of packet 1's transfer and of the helper's
start and end, so that runs side by side can be put on one time line. The folder of its local
sockets is removed when it ends.
"""
import argparse
import json
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

NAMES = ["com.brenmoor.Kavo_Helperc", "com.brenmoor.Kavo_Helperd",
         "com.brenmoor.Kavo_Helperpw", "com.brenmoor.Kavo_Helperpr"]


def speed_text(sizes, times):
    total_b = sum(sizes[1:])
    total_t = sum(times[1:])
    return total_b * 8 / total_t / 1e6 if total_t > 0 else 0.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--helper", required=True)
    ap.add_argument("--prefix", default="", help="command words put before the helper")
    ap.add_argument("--server", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=4456)
    ap.add_argument("--mac", default="0.0.0.0")
    ap.add_argument("--packets", type=int, default=20)
    ap.add_argument("--size", type=int, default=2000000)
    ap.add_argument("--block", type=int, default=1000000)
    ap.add_argument("--chunk", type=int, default=524288)
    ap.add_argument("--write", default="True")
    ap.add_argument("--read", default="True")
    ap.add_argument("--timeout", type=float, default=600)
    ap.add_argument("--ready-file", default="",
                    help="runs side by side: once the helper is up, create this file, then send the "
                         "parameters only when the --go-file exists")
    ap.add_argument("--go-file", default="")
    args = ap.parse_args()

    # Ended from outside, it still removes its folder (and ends its helper).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    runtime = tempfile.mkdtemp(prefix="pelvane-bench-")
    try:
        res = run(args, runtime)
    finally:
        shutil.rmtree(runtime, ignore_errors=True)
    json.dump(res, sys.stdout)
    print()


def run(args, runtime):
    os.chmod(runtime, 0o700)
    listeners = []
    for name in NAMES:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.bind(os.path.join(runtime, name))
        s.listen(1)
        listeners.append(s)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    started = time.monotonic()
    helper = subprocess.Popen(args.prefix.split() + [args.helper], env=env)
    try:
        return talk(args, listeners, helper, started)
    finally:
        if helper.poll() is None:
            helper.kill()
            helper.wait()
        for s in listeners:
            s.close()


def talk(args, listeners, helper, started):
    chans = []
    for s in listeners:
        s.settimeout(15)
        c, _ = s.accept()
        chans.append(c)
    cmd, disp, pw, pr = chans
    payload = "|".join([args.mac, args.server, str(args.port), str(args.block), str(args.chunk),
                        str(args.size), str(args.size), "2", str(args.packets), args.write,
                        args.read, "False"])
    res = {"status": [], "errors": [], "ping": 0.0, "wPS": [], "wTPP": [], "rPS": [], "rTPP": [],
           "commands": [], "progress": [], "helper_start": started, "transfer_start": None}
    partial = {pw: "", pr: ""}
    # One buffer for every receive: a fresh 1 MiB object per call (mapped, zeroed and unmapped
    # each time) made this stand-in cost more processor time than the helper it drives.
    buf = bytearray(1 << 20)
    view = memoryview(buf)
    done = False
    while not done:
        ready, _, _ = select.select(chans, [], [], args.timeout)
        if not ready:
            res["errors"].append("timeout")
            break
        for c in ready:
            try:
                data = bytes(view[:c.recv_into(buf)])
            except ConnectionError:
                data = b""
            if not data:
                if c in (cmd, disp):
                    done = True
                chans.remove(c)
                continue
            text = data.decode("utf-8", "replace")
            if c in (pw, pr):
                # "40|80|": each value ends with "|"; a value may come in two reads
                now = time.monotonic()
                values = (partial[c] + text).split("|")
                partial[c] = values.pop()
                for v in values:
                    res["progress"].append([now, "w" if c is pw else "r", int(v)])
                continue
            if c is cmd:
                res["commands"].append(text)
                code = text[:3]
                if code == "100":
                    # the helper is up; side by side, the test starts when all are
                    if args.ready_file:
                        open(args.ready_file, "w").close()
                        while not os.path.exists(args.go_file):
                            time.sleep(0.02)
                    res["parameters_sent"] = time.monotonic()
                    cmd.sendall(("115" + payload).encode())
                elif code == "120":
                    cmd.sendall(b"130")
                elif code == "200":
                    w = speed_text(res["wPS"], res["wTPP"]) if res["wPS"] else 0
                    r = speed_text(res["rPS"], res["rTPP"]) if res["rPS"] else 0
                    cmd.sendall(("210%.2f Mbps|%.2f Mbps" % (w, r)).encode())
                elif code == "220":
                    try:
                        cmd.sendall(b"999")
                    except ConnectionError:
                        pass
            elif c is disp:
                code, body = text[:3], text[3:]
                if code == "100":
                    disp.sendall(b"110")
                    continue
                disp.sendall(b"901")
                if code == "900":
                    res["status"].append(body)
                    if res["transfer_start"] is None and body.startswith(("Writing to", "Reading from")):
                        res["transfer_start"] = time.monotonic()
                elif code in ("910", "930"):
                    f = body.split(",")
                    res["ping"] = float(f[0])
                    res["wPS" if code == "910" else "rPS"] = [int(x) for x in f[1:]]
                elif code in ("920", "940"):
                    res["wTPP" if code == "920" else "rTPP"] = [float(x) for x in body.split(",")]
                elif code == "997":
                    res["errors"].append(int(body))
    helper.wait(timeout=30)
    res["helper_end"] = time.monotonic()
    for key, sizes, times in (("write_mbps", "wPS", "wTPP"), ("read_mbps", "rPS", "rTPP")):
        res[key] = speed_text(res[sizes], res[times]) if res[sizes] else 0.0
    return res


if __name__ == "__main__":
    main()
