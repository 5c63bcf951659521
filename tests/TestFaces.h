#pragma once
// The face a test measures text with. Its CTest entry names it in PELVANE_TEST_FONT and leaves it
// the only face installed for the run, so it is the application's default face, as for a user
// who has only that one.
#include <QApplication>
#include <QFontInfo>
#include <QString>

namespace testfaces {

// Empty when the application's default face is the named one; otherwise what is wrong.
inline QString defaultFaceProblem()
{
    const QString want = qEnvironmentVariable("PELVANE_TEST_FONT");
    if (want.isEmpty())
        return QStringLiteral("no face named in PELVANE_TEST_FONT: run the test through ctest");
    const QString have = QFontInfo(QApplication::font()).family();
    if (have != want)
        return QStringLiteral("the default face is %1, not %2 (scripts/deps.sh installs it)").arg(have, want);
    return {};
}

} // namespace testfaces
