#pragma once
// Status texts and error codes that the helper's tests send, kept in one place.
namespace helper::texts {

// Folder test.
inline constexpr char kFolderMissing[]
    = "Error accessing the test folder...Please check the folder name or permissions";
inline constexpr char kCreateFailed[] = "Error creating test file...Please check the filename or permissions";
inline constexpr char kFileNotFound[] = "Error - File not found while reading";
inline constexpr char kReadOpenFailed[] = "Read Error - Please check the permissions";
inline constexpr char kCalculating[] = "Calculating Packet Size...";
inline constexpr char kConnecting[] = "Connecting to shared folder...";
inline constexpr char kDeleting[] = "Deleting Test File...";
inline constexpr char kFinished[] = "Finished...";
// "Writing Data (" + size + " Bytes)..." and "Reading Data (...)", size as "###,###,###,###".
inline constexpr char kSizePicture[] = "###,###,###,###";

// Failures the tests check beyond the given ones (every I/O result, bad parameters).
inline constexpr char kWriteFailed[] = "Error writing test file...Please check the free space or permissions";
inline constexpr char kReadFailed[] = "Read Error - The test file could not be read back completely";
inline constexpr char kBadParameters[] = "Error - The test parameters are not valid";

} // namespace helper::texts

namespace helper::codes {

inline constexpr long long kWriteError = 1; // folder missing, create/write/close failed, bad parameters
inline constexpr long long kReadError = 2; // file gone before reading, cannot open, failed or short read

} // namespace helper::codes
