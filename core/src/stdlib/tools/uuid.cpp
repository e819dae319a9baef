// UUIDs from libuuid, in binary (16 bytes) and text form.
#include <uuid/uuid.h>

#include <cstring>

#include <rigprobe/core/error.h>
#include <rigprobe/core/tools.h>

namespace core {

Value UUIDCREATE() {
  uuid_t id;
  // The value holds the 16 raw bytes; the explicit length keeps any zero bytes among them.
  uuid_generate_random(id);
  return Value(std::string_view(reinterpret_cast<const char*>(id), sizeof id));
}

Value UUIDTOCHAR(const Value& cUuid) {
  if (!cUuid.isString() || cUuid.str().size() != sizeof(uuid_t)) {
    raise(GenCode::Argument, "a UUID is a string of 16 bytes", "UUIDTOCHAR", {cUuid});
  }
  uuid_t id;
  const auto bytes = cUuid.str();
  std::memcpy(id, bytes.data(), sizeof id);
  // uuid_unparse_lower writes 36 characters and a terminating NUL, hence 37 bytes here and a view
  // of 36.
  char text[37];
  uuid_unparse_lower(id, text);
  return Value(std::string_view(text, 36));
}

}  // namespace core
