#pragma once
// Where the four channel sockets live. Pelvane and Kavo_Helper1 both call socketFolder(), so
// they meet at the same paths. The folder is private: $XDG_RUNTIME_DIR when it is a real
// folder owned by the user with mode 0700, else <temp>/pelvane-<uid>, created 0700 and
// checked to be a real folder owned by the user, never a link.
#include "protocol/ChannelMessage.h"

#include <QString>

namespace protocol {

// True and the folder in *folder, or false and a reason in *error.
bool socketFolder(QString* folder, QString* error = nullptr);

// Path of one channel's socket inside the folder.
QString channelPath(const QString& folder, Channel channel);

// True when path is a folder (not a link) owned by this user and not reachable by others
// (mode 0700). Used on both candidate folders.
bool isPrivateFolder(const QString& path, QString* error = nullptr);

// Removes a stale socket left at path by an earlier run, before listening there. Removes
// only a socket entry (never a link, file or folder); true when nothing is left at path.
bool removeStaleSocket(const QString& path, QString* error = nullptr);

} // namespace protocol
