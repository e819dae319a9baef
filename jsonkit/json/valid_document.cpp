#include "valid_document.h"

#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "assembly.h"
#include "string_literal.h"
#include "token_expression.h"
#include "token_value.h"

namespace jsonkit::reading {

namespace {

namespace od = simdjson::ondemand;

bool isBlank(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks the parser's values into values, as the token reader's assembly makes them: each value
// goes on a list shared by all open containers, an object's keys and values in order with the
// keys' hashes beside them, and a container takes its part of the list when it closes (see
// assembly.h; the assembly itself serves any text, this walk only documents whose structure the
// parser has checked). Each step that meets what the token reader would read differently (a
// string literal its scanner does not match as a whole) gives up: false, and the text goes to the
// token reader.
class Walk {
 public:
  Walk(std::string_view text, Scratch& scratch) noexcept
      : text_(text),
        values_(scratch.received),
        hashes_(scratch.keyHashes),
        ids_(scratch.keyIds),
        keys_(scratch.keys) {}

  // The value v stands for, put on the list; holder is the key it stands under.
  bool value(od::value& v, SharedKeys::Id holder) {
    od::json_type type;
    return !v.type().get(type) && typed(v, type, holder);
  }

  // The same, of a value whose type is known.
  bool typed(od::value& v, od::json_type type, SharedKeys::Id holder) {
    switch (type) {
      case od::json_type::object: {
        od::object object;
        return !v.get_object().get(object) && nested([&] { return members(object, holder); });
      }
      case od::json_type::array: {
        od::array array;
        return !v.get_array().get(array) && nested([&] { return elements(array, holder); });
      }
      case od::json_type::string:
        return string(v);
      case od::json_type::number:
        return number(v);
      case od::json_type::boolean: {
        bool b = false;
        if (v.get_bool().get(b)) return false;
        put(core::Value(b));
        return true;
      }
      case od::json_type::null: {
        bool null = false;
        if (v.is_null().get(null) || !null) return false;
        put(core::Value());
        return true;
      }
    }
    return false;
  }

  // An object: a new container that takes its members when the object closes, put on the list.
  bool members(od::object& object, SharedKeys::Id holder) {
    const std::size_t start = values_.size();
    const std::size_t idsStart = ids_.size();
    SharedKeys::Id previous = SharedKeys::kNone;
    for (auto member : object) {
      od::field field;
      if (std::move(member).get(field)) return false;
      const SharedKeys::Id id = keyOf(field.key(), holder, previous);
      if (id == SharedKeys::kNone) return false;
      Key& key = keys_[id];
      values_.push_back(key.text.copy());
      hashes_.push_back(key.hash);
      ids_.push_back(id);
      // Strings and numbers, which most members hold, without the call that serves any value.
      od::value& v = field.value();
      od::json_type type;
      if (v.type().get(type)) return false;
      if (type == od::json_type::string) {
        if (!string(v)) return false;
      } else if (type == od::json_type::number) {
        if (!number(v)) return false;
      } else if (!typed(v, type, id)) {
        return false;
      }
      previous = id;
    }
    // Objects seldom name a key twice: when the keys of a larger object are known to differ,
    // none is looked up. A small one looks its few keys up faster than it checks them.
    const std::size_t keyCount = ids_.size() - idsStart;
    const bool distinct =
        keyCount >= kCheckedFrom &&
        keys_.distinct(std::span<const SharedKeys::Id>(ids_.data() + idsStart, keyCount));
    ids_.resize(idsStart);
    const std::size_t n = values_.size() - start;
    core::Value container(container::madeOf(std::span<core::Value>(values_.data() + start, n),
                                            std::span<const std::uint32_t>(hashes_.data() + start, n),
                                            distinct));
    forget(start);
    put(std::move(container));
    return true;
  }

  // An array: made at its final size when it closes, put on the list.
  bool elements(od::array& array, SharedKeys::Id holder) {
    const std::size_t start = values_.size();
    for (auto element : array) {
      od::value v;
      od::json_type type;
      if (std::move(element).get(v) || v.type().get(type)) return false;
      // Numbers, which long arrays are mostly made of, without the call that serves any value.
      if (type == od::json_type::number ? !number(v) : !typed(v, type, holder)) return false;
    }
    core::Value made(core::Array::taking(values_.data() + start, values_.data() + values_.size()));
    forget(start);
    put(std::move(made));
    return true;
  }

  // The one value left on the list once the root closed.
  core::Value root() { return std::move(values_.back()); }

 private:
  // Reads a container one level deeper; past kMaxDepth the walk gives up.
  template <class Read>
  bool nested(Read read) {
    if (depth_ == kMaxDepth) return false;
    ++depth_;
    const bool done = read();
    --depth_;
    return done;
  }

  // The literal whose body the parser found, quotation marks included, as the token scanner
  // matches it from its opening quotation mark; false when the scanner would not.
  bool literal(const od::raw_json_string& raw, std::string_view& token,
               bool& escaped) const noexcept {
    const auto at = static_cast<std::size_t>(raw.raw() - text_.data()) - 1;
    const std::size_t end = tokens::literalEnd(text_, at, escaped);
    if (end == 0) return false;
    token = text_.substr(at, end - at);
    return true;
  }

  // The key whose literal the parser found: the one the keys guess when the text confirms it
  // (the scanner matches the same literal there, as it did where the guess was learnt), else by
  // its literal; kNone when the scanner would not match it.
  SharedKeys::Id keyOf(const od::raw_json_string& raw, SharedKeys::Id holder,
                       SharedKeys::Id previous) {
    const auto at = static_cast<std::size_t>(raw.raw() - text_.data()) - 1;
    const bool isFirst = previous == SharedKeys::kNone;
    SharedKeys::Id id = isFirst ? keys_.first(holder, text_, at) : keys_.next(previous, text_, at);
    if (id != SharedKeys::kNone) return id;
    std::string_view token;
    bool escaped = false;
    if (!literal(raw, token, escaped)) return SharedKeys::kNone;
    id = keys_.of(token, escaped);
    if (isFirst) {
      keys_.opened(holder, id);
    } else {
      keys_.followed(previous, id);
    }
    return id;
  }

  // A string as the token reader takes it.
  [[gnu::always_inline]] bool string(od::value& v) {
    od::raw_json_string raw;
    if (v.get_raw_json_string().get(raw)) return false;
    const auto at = static_cast<std::size_t>(raw.raw() - text_.data()) - 1;
    const std::size_t stop = tokens::plainRun(text_, at + 1);
    if (stop < text_.size() && text_[stop] == '"') {  // no escape: the body as it stands
      put(core::Value(text_.substr(at + 1, stop - at - 1)));
      return true;
    }
    if (stop < text_.size() && text_[stop] == '\\' && escapedString(v, at)) return true;
    std::string_view token;
    bool escaped = false;
    if (!literal(raw, token, escaped)) return false;
    const std::string_view body = token.substr(1, token.size() - 2);
    put(escaped ? literal::escapedValue(body) : core::Value(body));
    return true;
  }

  // A string with an escape whose literal starts at `at`, in one pass: its end is where the
  // parser found it, and the scanner matches the literal to there exactly when every escape and
  // byte of it is one the scanner takes; false, and nothing put, when one is not.
  bool escapedString(od::value& v, std::size_t at) {
    std::string_view token = v.raw_json_token();  // the literal and the blanks after it
    while (!token.empty() && isBlank(token.back())) token.remove_suffix(1);
    if (token.size() < 2 || token.back() != '"' || token.data() != text_.data() + at) return false;
    std::optional<core::Value> value = literal::scannedEscapedValue(token.substr(1, token.size() - 2));
    if (!value) return false;
    put(std::move(*value));
    return true;
  }

  // Numbers as the token reader converts them. The parser gives the same for every number but
  // those it gives as floating zero or beyond the int64 range, which are read again by their
  // token: -0 and other integral forms; and mantissas of more than 19 significant digits, which
  // simdjson 3.0's number reading leaves at 0.0 (its slow path writes to a copy).
  [[gnu::always_inline]] bool number(od::value& v) {
    od::number n;
    if (v.get_number().get(n)) return false;
    switch (n.get_number_type()) {
      case od::number_type::signed_integer:
        put(core::Value(n.get_int64()));
        return true;
      case od::number_type::unsigned_integer:
        put(core::Value(static_cast<double>(n.get_uint64())));
        return true;
      case od::number_type::floating_point_number: {
        const double d = n.get_double();
        if (d != 0 && std::fabs(d) < 0x1p63) {
          put(core::Value(d));
          return true;
        }
        // The value keeps where its token starts, also once it was read.
        std::string_view token = v.raw_json_token();
        while (!token.empty() && isBlank(token.back())) token.remove_suffix(1);
        put(tokens::parseNumber(token));
        return true;
      }
    }
    return false;
  }

  // The walk recurses with the nesting; deeper documents go to the token reader, which keeps
  // its open containers on a stack of its own.
  static constexpr int kMaxDepth = 512;
  // Objects of this many keys and more are checked for repeated keys in one step per key.
  static constexpr std::size_t kCheckedFrom = 8;

  void put(core::Value v) {
    values_.push_back(std::move(v));
    hashes_.push_back(0);
  }
  void forget(std::size_t from) {
    values_.resize(from);
    hashes_.resize(from);
  }

  std::string_view text_;
  std::vector<core::Value>& values_;
  std::vector<std::uint32_t>& hashes_;
  std::vector<SharedKeys::Id>& ids_;
  SharedKeys& keys_;
  int depth_ = 0;
};

// The parser, the copy of the text with room after it and the walk's lists, kept by each
// thread for its next document: making them anew costs more than a small document's reading,
// and a fresh large allocation first makes the allocator sort every block freed before it. What
// a document larger than kKeptUpTo made them hold is given back after it.
class Workspace {
 public:
  static constexpr std::size_t kKeptUpTo = std::size_t{8} << 20;

  // The text with room to read past its end: where it is when it has that room, else a copy,
  // valid until the next call.
  simdjson::padded_string_view padded(std::string_view text, std::size_t roomAfter) {
    if (roomAfter >= simdjson::SIMDJSON_PADDING) {
      return simdjson::padded_string_view(text.data(), text.size(), text.size() + roomAfter);
    }
    const std::size_t room = text.size() + simdjson::SIMDJSON_PADDING;
    if (room > room_) {
      buffer_.reset();  // before the new one: one copy at a time
      room_ = 0;
      buffer_.reset(new char[room]);
      room_ = room;
    }
    std::memcpy(buffer_.get(), text.data(), text.size());
    std::memset(buffer_.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    return simdjson::padded_string_view(buffer_.get(), text.size(), room_);
  }
  od::parser& parser() noexcept { return parser_; }
  Scratch& scratch() noexcept { return scratch_; }

  // Gives up what a large document made the workspace hold: the copy, and the parser's buffers
  // (they grow with the document also when it was read where it is).
  void trim() {
    if (room_ > kKeptUpTo + simdjson::SIMDJSON_PADDING) {
      buffer_.reset();
      room_ = 0;
    }
    if (parser_.capacity() > kKeptUpTo) parser_ = od::parser();
  }

 private:
  std::unique_ptr<char[]> buffer_;
  std::size_t room_ = 0;
  od::parser parser_;
  Scratch scratch_;
};

std::optional<core::Value> read(std::string_view text, std::size_t roomAfter, std::size_t first,
                                Workspace& space) {
  const simdjson::padded_string_view copy = space.padded(text, roomAfter);
  od::document document;
  if (space.parser().iterate(copy).get(document)) return std::nullopt;
  struct Cleared {
    Scratch& scratch;
    ~Cleared() { scratch.clear(); }
  } cleared{space.scratch()};
  Walk walk(std::string_view(copy.data(), copy.size()), space.scratch());
  bool read = false;
  if (text[first] == '{') {
    od::object members;
    read = !document.get_object().get(members) && walk.members(members, SharedKeys::kNone);
  } else {
    od::array elements;
    read = !document.get_array().get(elements) && walk.elements(elements, SharedKeys::kNone);
  }
  // Past the root, the parser has no location left: nothing but blanks follows.
  const char* rest = nullptr;
  const bool atEnd = document.current_location().get(rest) == simdjson::OUT_OF_BOUNDS;
  if (!read || !atEnd) return std::nullopt;
  return walk.root();
}

}  // namespace

std::optional<core::Value> readValidDocument(std::string_view text, std::size_t roomAfter) {
  std::size_t first = 0;
  while (first < text.size() && isBlank(text[first])) ++first;
  if (first == text.size() || (text[first] != '{' && text[first] != '[')) return std::nullopt;
  thread_local Workspace space;
  thread_local bool busy = false;
  if (busy) return std::nullopt;  // a reading within a reading: the token reader keeps its own
  busy = true;
  struct Done {
    ~Done() { busy = false; }
  } done;
  try {
    std::optional<core::Value> value = read(text, roomAfter, first, space);
    space.trim();
    return value;
  } catch (const std::bad_alloc&) {
    space.trim();
    return std::nullopt;  // the token reader keeps what fits
  }
}

}  // namespace jsonkit::reading
