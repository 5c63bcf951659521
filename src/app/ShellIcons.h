#pragma once
// The window shell's built-in pictures: PNG files kept as Base64 text.
#include <QPixmap>

namespace ShellIcons {

enum Icon {
    Home, // a blue house with a dark roof line and chimney
    Results, // a speedometer dial with a red needle and a blue read-out
    Info, // a document page with a blue information badge and a small table
    Log, // a scroll unrolled into a table of rows
    Options, // a crossed hammer and spanner with blue handles
    Network, // an address label showing 192.X.X above a network line with an orange node
    Help, // a question mark in a light-blue circle
    Envelope, // 16 x 16: a blue envelope
    PencilPlus, // 16 x 16: a yellow pencil with a green plus sign
};

// The Base64 text of the icon's PNG file.
const char* base64(Icon icon);
// The icon as a picture.
QPixmap picture(Icon icon);

} // namespace ShellIcons
