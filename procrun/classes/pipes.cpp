// The class methods CreateInputPipe and CreateOutputPipe: the child's end inheritable, the
// caller's end not.
#include "os/pipes.h"
#include "classes/methods.h"

namespace procrun::methods {

namespace {

std::size_t suggestedSize(const core::Value& v) {
  return v.isNil() || v.toInt() < 0 ? 0 : static_cast<std::size_t>(v.toInt());
}

}  // namespace

core::Value createInputPipe(core::ObjectView, core::Args& a) {
  const std::size_t size = suggestedSize(a.get(3));
  core::Value& read = a[1];
  core::Value& write = a[2];
  read = 0;
  write = 0;
  const std::optional<os::PipeEnds> ends = os::createInheritablePipe(size);
  if (!ends) return core::Value(false);
  const std::optional<int> callerEnd = os::duplicateNonInheritable(ends->write);
  os::closeDescriptor(ends->write);
  if (!callerEnd) {
    // Without a usable write end the pipe is of no use: report the failure, leak nothing.
    os::closeDescriptor(ends->read);
    return core::Value(false);
  }
  read = ends->read;
  write = *callerEnd;
  return core::Value(true);
}

core::Value createOutputPipe(core::ObjectView, core::Args& a) {
  const std::size_t size = suggestedSize(a.get(3));
  core::Value& read = a[1];
  core::Value& write = a[2];
  read = 0;
  write = 0;
  const std::optional<os::PipeEnds> ends = os::createInheritablePipe(size);
  if (!ends) return core::Value(false);
  if (!os::makeNonInheritable(ends->read)) {
    os::closeDescriptor(ends->read);
    os::closeDescriptor(ends->write);
    return core::Value(false);
  }
  read = ends->read;
  write = ends->write;
  return core::Value(true);
}

}  // namespace procrun::methods
