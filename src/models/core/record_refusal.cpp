#include "models/core/record_refusal.h"

#include "core/message_boxes.h"
#include "core/raw_stream.h"
#include "core/record_io.h"
#include "platform/archive.h"

std::string NotSupportedText(const std::string& what) {
  return "This workspace holds " + what + ", which cannot be read yet. The workspace was not opened.";
}

void FailUnexpectedFormat(RecordIo& io) {
  if (auto* raw = dynamic_cast<RawRecordIo*>(&io)) {
    raw->Stream().Fail(kTextUnexpectedFormat);
    return;
  }
  throw CArchiveException(CArchiveException::badSchema, io.Path());
}

void FailNotSupported(RecordIo& io, const std::string& what) {
  if (auto* raw = dynamic_cast<RawRecordIo*>(&io)) {
    raw->Stream().Fail(NotSupportedText(what));
    return;
  }
  ShowMessageBox(NotSupportedText(what), nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
  throw CArchiveException(CArchiveException::generic, io.Path());
}
