#pragma once
// The help window's built-in pictures, as Base64 text of PNG files.
namespace windows::HelpPictures {

extern const char* const kClosedBook; // 16 x 16: a folder entry, collapsed
extern const char* const kOpenBook; // 16 x 16: an expanded node
extern const char* const kPage; // 16 x 16: a page entry
extern const char* const kLogo; // 32 x 32: the program's logo in the header

} // namespace windows::HelpPictures
