/*
 * Turns a failure inside a guarded operation into an error report offered to the user.
 * reportingCall runs op under core::guardedCall. Only on a failure does the recovery lambda build
 * the texts, hand the error object to report, and return the caller's neutral value.
 */
#include "guarded_report.h"

#include <rigprobe/core/app.h>
#include <rigprobe/core/error.h>
#include <rigprobe/core/klass.h>
#include <rigprobe/core/message_box.h>
#include "diagnostics/internal.h"
#include <rigprobe/jsonkit/diagnostics.h>
#include <rigprobe/jsonkit/facades.h>

namespace jsonkit {

namespace {

constexpr int kErrorIconStyle = core::MB_ICONERROR | core::MB_DEFAULT_DESKTOP_ONLY;

void report(const core::Value& oErr, const ReportTexts& t) {
  const core::Value callStack = _ZVDEBUGCOMMONS().send("getCallStack");
  const core::Value timestamp = core::newObject(_ZVTIMESTAMP()).send("asString");
  const core::Value oInfo = core::newObject(ERRORINFOENTITY(), t.title, t.description, "7",
                                            timestamp, core::Value(), oErr, callStack);
  const core::Value answer =
      core::CONFIRMBOX(core::Value(), t.message, t.boxTitle, core::MB_YESNO, kErrorIconStyle);
  const core::Value mainForm = _ZVMAINAPP();
  // Only a Yes answer posts the report entity as an app event to the main form. Any other answer
  // passes its text to appInfo, if the main form has that method.
  if (answer == core::Value(core::IDYES)) {
    core::POSTAPPEVENT(kJsonReportEvent, oInfo, core::Value(), mainForm);
  } else if (core::ISMETHOD(mainForm, "appInfo")) {
    // Without a main form that takes it, the text has nowhere to go; the caller still gets the
    // neutral result instead of a second failure.
    mainForm.send("appInfo", oInfo.send("toString"));
  }
}

}  // namespace

core::Value reportingCall(const std::function<core::Value()>& op,
                          const std::function<ReportTexts()>& texts, const core::Value& neutral) {
  return core::guardedCall(op, [&](core::Value& oErr) {
    // texts() runs only here, so the description with its data is built only when op has failed.
    report(oErr, texts());
    return neutral;
  });
}

}  // namespace jsonkit
