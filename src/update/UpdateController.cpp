#include "update/UpdateController.h"

#include "app/Globals.h"
#include "app/Services.h"
#include "update/VersionFetch.h"
#include "update/VersionReply.h"

namespace update {

namespace {
const QString kTitle = QStringLiteral("Pelvane Online Update");
} // namespace

Controller::Controller(MainControls& controls)
    : w(controls)
{
    setObjectName(QStringLiteral("update"));
}

void Controller::CheckForUpdate(bool reportAlways)
{
    // The wait serves other events, so a second request could arrive while one is under way.
    if (checking_) {
        Globals::AddToDebugFile(QStringLiteral("Update check: one is already under way"));
        return;
    }
    checking_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done { checking_ };

    const FetchResult fetched = fetchVersionFile(readUpdateSource());
    const std::optional<VersionReply> reply
        = fetched.ok ? parseVersionReply(fetched.body) : std::optional<VersionReply>();
    if (!reply) {
        Globals::AddToDebugFile(QStringLiteral("Update check failed: ")
            + (fetched.ok ? QStringLiteral("the reply is not a version file") : fetched.error));
        // A program that is being stopped asks nobody to close a box.
        if (reportAlways && !fetched.stopped)
            Globals::Vq_MsgBox(
                QStringLiteral("Not able to communicate with Brenmoor's website at the moment.  "
                               "Please try again later."),
                kTitle);
        return;
    }

    if (!isNewer(*reply, ownVersionCode())) {
        Globals::AddToDebugFile(QStringLiteral("Update check: this is the latest version"));
        if (reportAlways)
            Globals::Vq_MsgBox(QStringLiteral("You have the latest update!"), kTitle);
        return;
    }

    const QString release = dottedVersion(reply->release);
    const QString prerelease = prereleaseText(reply->prerelease);
    Globals::AddToDebugFile(QStringLiteral("Update check: a newer version is available: ") + release
        + (prerelease.isEmpty() ? QString() : QStringLiteral(", pre-release ") + prerelease));
    // An unattended run waits for no one: the debug log has it.
    if (!Globals::gSilent)
        emit newerVersionFound(release, prerelease);
}

} // namespace update
