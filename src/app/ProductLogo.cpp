/*
 * Supplies the product logo as the Base64 text of a PNG, built from one string literal with no
 * work at run time.
 */
#include "app/ProductLogo.h"

namespace ImagesX {

QString ProductLogo()
{
    // The adjacent literals join into a single string, and each piece ends in a carriage return,
    // which stays in the returned text between the Base64 lines.
    return QStringLiteral(
    "iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAYAAABzenr0AAAB4UlEQVR42sXN+8oNURgG8OcK5hIc\r"
    "Qg4hh5BDCPl/X8LcAJGIRIxIRLLyJZJ/9r0MQg4hh5BDeJEL2PV61tdaNb2t2bNn9uy+p37/PL1r\r"
    "PVh0/x8WEhbf+9vGgByVJDQKJHQu3Ez8J5bc/dMko4KEdEIS3mRN/2Ppnd/j5CSkHUn4o3YDy27/\r"
    "quNIe+LqdrB87mfKkLRnw9QWVtz6YTnSGXF2Dyvd96qcdMby6iZW3fwWZSSk07BJ3EjYmt/F6htf\r"
    "o4J0WjY1d0XcxZrrXyIhnZZNzZ3EXay99tkbkPbBZsyt3wTWXf3kOdI+2Iy59ZvA+isfvZK0DZum\r"
    "PsFvAhsuf/CEtA2bpj7BbwIbL733RqRt2DT1CX4T2HTxnTcibcOmqU/wm8DmC289IW3DpqlP8JvA\r"
    "lvNvvJI0xaZrn+A3ga3nXnuONMWma5/gN4FtZ195A9IUm659gt8Etp95GQmpZdO1NyTuYsfpF1FB\r"
    "atl07Y0i7mLnqedRRkJaZdO1r5CwNb+LXSefVeWkM5ZXN7H7xFPLkc6Is3vYc/xJypC0Z8PUFvYe\r"
    "e1zHkfbE1e1g39FH4+QkpB1J+KN2A/uPPGySUUFCOiEJb7Km/3Hg8IM2BuSoJKFRIKFz4WbiP3Hw\r"
    "ULmg/gMQ2spQd4eIqQAAAABJRU5ErkJggg==");
}

} // namespace ImagesX
