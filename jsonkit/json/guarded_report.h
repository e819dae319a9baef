// The guarded call of the JSON facades: a failure becomes an error report offered to the user.
#pragma once

#include <functional>
#include <string>

#include <rigprobe/core/value.h>

namespace jsonkit {

// The texts of one guarded operation (Windows-1252).
struct ReportTexts {
  std::string title;        // the report's title
  std::string description;  // the report's description, with the data concerned
  std::string message;      // the question shown in the box
  std::string boxTitle;
};

// Runs op under the breaking handler. After a failure: builds the ErrorInfoEntity (type "7",
// timestamp of now, the call stack from the calling activation outwards), asks the user with
// CONFIRMBOX (Yes/No, error icon), posts the report to the main form on Yes or hands its text to
// the main form's appInfo otherwise, and returns neutral. The caller's handler is in force again
// on both paths.
core::Value reportingCall(const std::function<core::Value()>& op,
                          const std::function<ReportTexts()>& texts, const core::Value& neutral);

// The question that ends every message.
inline constexpr std::string_view kSendQuestion =
    "M\xf6"
    "chten Sie ein Fehlerprotokoll senden?";

}  // namespace jsonkit
