// Fixed batches of JSON reading and writing for counting instructions under callgrind
// (scripts/callgrind_json.sh): jsonkit beside RapidJSON and nlohmann::json on one document, each
// batch in a function of its own name, which the script gives to --toggle-collect. Unlike times,
// the counts do not move with the host's load.
//
//   json_instructions <document.json> <batch>
// runs the batch named (read_jsonkit, read_rapidjson, read_nlohmann, write_jsonkit, ...) kBatch
// times after one reading or writing outside it, and prints kBatch.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/json.h>

namespace {

constexpr int kBatch = 4;

// Read as json_bench reads: from a value that holds the text, the workspace of a first reading
// already in place.
__attribute__((noinline)) void read_jsonkit(const core::Value& input) {
  for (int i = 0; i < kBatch; ++i) core::Value v = jsonkit::JSON_UNSERIALIZE(input);
}

__attribute__((noinline)) void read_rapidjson(const std::string& text) {
  for (int i = 0; i < kBatch; ++i) {
    rapidjson::Document d;
    d.Parse(text.c_str(), text.size());
  }
}

__attribute__((noinline)) void read_nlohmann(const std::string& text) {
  for (int i = 0; i < kBatch; ++i) nlohmann::json v = nlohmann::json::parse(text);
}

__attribute__((noinline)) void write_jsonkit(const core::Value& value) {
  for (int i = 0; i < kBatch; ++i) core::Value text = jsonkit::JSON_SERIALIZE(value);
}

__attribute__((noinline)) void write_rapidjson(const rapidjson::Document& value) {
  for (int i = 0; i < kBatch; ++i) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    value.Accept(writer);
  }
}

__attribute__((noinline)) void write_nlohmann(const nlohmann::json& value) {
  for (int i = 0; i < kBatch; ++i) std::string text = value.dump();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <document.json> <batch>\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  if (text.empty()) {
    std::fprintf(stderr, "%s: no document\n", argv[1]);
    return 1;
  }
  const std::string batch = argv[2];
  if (batch == "read_jsonkit") {
    const core::Value input(text);
    jsonkit::JSON_UNSERIALIZE(input);
    read_jsonkit(input);
  } else if (batch == "read_rapidjson") {
    read_rapidjson(text);
  } else if (batch == "read_nlohmann") {
    read_nlohmann(text);
  } else if (batch == "write_jsonkit") {
    const core::Value value = jsonkit::JSON_UNSERIALIZE(core::Value(text));
    jsonkit::JSON_SERIALIZE(value);
    write_jsonkit(value);
  } else if (batch == "write_rapidjson") {
    rapidjson::Document value;
    value.Parse(text.c_str(), text.size());
    write_rapidjson(value);
  } else if (batch == "write_nlohmann") {
    write_nlohmann(nlohmann::json::parse(text));
  } else {
    std::fprintf(stderr, "unknown batch %s\n", argv[2]);
    return 2;
  }
  std::printf("%d\n", kBatch);
  return 0;
}
