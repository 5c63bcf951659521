#pragma once
// Where the four channel sockets live.
//
// The socket folder is private: $XDG_RUNTIME_DIR when it is a real folder owned by the user with
// mode 0700, else <temp>/pelvane-<uid>, created 0700 and checked to be a real folder owned by the
// user, never a link. Each test gets a fresh folder of its own inside it, so that two runs of
// Pelvane by one user never meet at the same socket paths. Pelvane hands that folder to
// Kavo_Helper1 in the environment variable PELVANE_CHANNEL_DIR.
#include "protocol/ChannelMessage.h"

#include <QString>

namespace protocol {

// Names the per-test channel folder in the helper's environment.
inline constexpr char kChannelFolderVariable[] = "PELVANE_CHANNEL_DIR";

// True and the folder in *folder, or false and a reason in *error.
bool socketFolder(QString* folder, QString* error = nullptr);

// The helper's lookup: the folder named by PELVANE_CHANNEL_DIR when that variable is set (it must
// be an absolute path to a private folder, else false), otherwise socketFolder().
bool helperChannelFolder(QString* folder, QString* error = nullptr);

// Pelvane's side: a fresh private folder <socketFolder>/pelvane-test-XXXXXX for one test's four
// channels. False with a reason when it cannot be made or its socket paths would be too long; in
// the second case *tooLong names the socket folder whose path leaves too little room.
bool createTestChannelFolder(QString* folder, QString* error = nullptr, QString* tooLong = nullptr);

// Removes a folder made by createTestChannelFolder: the channel sockets in it, then the folder.
// Anything else found there is left alone (and the folder with it); false with a reason then.
bool removeTestChannelFolder(const QString& folder, QString* error = nullptr);

// Path of one channel's socket inside the folder.
QString channelPath(const QString& folder, Channel channel);

// True when path is a folder (not a link) owned by this user and not reachable by others
// (mode 0700). Used on both candidate folders.
bool isPrivateFolder(const QString& path, QString* error = nullptr);

// Removes a stale socket left at path by an earlier run, before listening there. Removes only a
// socket entry (never a link, file or folder) that nobody listens on any more: a socket that
// still accepts connections belongs to a live program and is kept. True when nothing is left.
bool removeStaleSocket(const QString& path, QString* error = nullptr);

} // namespace protocol
