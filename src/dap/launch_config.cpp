/*
 * Checks the attributes of a launch or attach request and copies them into a LaunchConfig. One
 * AttributeReader reads them in turn and writes to the result's error string; once that is set,
 * Find gives null and later reads leave their fields alone. An absent or null attribute keeps the
 * field's default, except that attach requires a device.
 */
#include "dap/launch_config.h"

#include <cstdio>

namespace quarx::dap {

namespace {

// Reads one attribute into its field; the first wrong one wins, so the
// answer names a single attribute.
class AttributeReader {
 public:
  AttributeReader(const char* request, const Json& arguments, std::string& error)
      : request_(request), arguments_(arguments), error_(error) {}

  const Json* Find(const char* name) {
    if (!error_.empty()) return nullptr;
    const auto it = arguments_.find(name);
    return it == arguments_.end() || it->is_null() ? nullptr : &*it;
  }

  void Fail(const char* name, const std::string& what) {
    // The test is needed although Find stops later reads: Text calls Fail for a required attribute
    // whenever Find gives null, even if an earlier error is the cause.
    if (error_.empty()) error_ = std::string(request_) + ": attribute '" + name + "' " + what;
  }

  void Text(const char* name, std::string& field, bool required = false) {
    const Json* value = Find(name);
    if (!value) {
      if (required) Fail(name, "is required");
    } else if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
      Fail(name, "must be a non-empty string");
    } else {
      field = value->get<std::string>();
    }
  }

  void Texts(const char* name, std::vector<std::string>& field) {
    const Json* value = Find(name);
    if (!value) return;
    // The whole list is checked before anything is copied, so one wrong item leaves the field as
    // it was.
    bool good = value->is_array();
    if (good)
      for (const Json& item : *value) good = good && item.is_string();
    if (!good) return Fail(name, "must be a list of strings");
    for (const Json& item : *value) field.push_back(item.get<std::string>());
  }

  void Flag(const char* name, bool& field) {
    const Json* value = Find(name);
    if (!value) return;
    if (!value->is_boolean()) return Fail(name, "must be true or false");
    field = value->get<bool>();
  }

  std::optional<unsigned> Number(const char* name, unsigned low, unsigned high) {
    const Json* value = Find(name);
    if (!value) return std::nullopt;
    // A number written with a fraction, such as 9600.0, is not an integer here and is refused.
    if (value->is_number_integer()) {
      const auto n = value->get<long long>();
      if (n >= low && n <= high) return static_cast<unsigned>(n);
    }
    Fail(name, "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return std::nullopt;
  }

  // A number or the text of an expression, evaluated once connected.
  void Address(const char* name, std::string& field) {
    const Json* value = Find(name);
    if (!value) return;
    if (value->is_string() && !value->get_ref<const std::string&>().empty()) {
      field = value->get<std::string>();
      return;
    }
    if (value->is_number_integer()) {
      const auto n = value->get<long long>();
      // The range keeps the text to six characters and its terminator, which fit the buffer: 263
      // becomes "0x0107".
      if (n >= 0 && n <= 0xFFFF) {
        char text[8];
        std::snprintf(text, sizeof text, "0x%04llX", n);
        field = text;
        return;
      }
    }
    Fail(name, "must be an address from 0 to 65535 or an expression");
  }

 private:
  const char* request_;
  const Json& arguments_;
  std::string& error_;
};

}  // namespace

LaunchConfigResult ParseLaunchConfig(LaunchConfig::Kind kind, const Json& arguments) {
  LaunchConfigResult result;
  LaunchConfig& c = result.config;
  c.kind = kind;
  const bool launch = kind == LaunchConfig::Kind::kLaunch;
  AttributeReader read(launch ? "launch" : "attach", arguments, result.error);
  if (launch) {
    read.Texts("qxemuArgs", c.qxemuArgs);
  } else {
    // Read for attach only, so a launch request with a device or baud is not refused for it.
    read.Text("device", c.device, /*required=*/true);
    if (auto baud = read.Number("baud", 50, 115200)) c.baud = *baud;
  }
  read.Text("program", c.program);
  // Stored as an optional, so that address 0 differs from none given.
  c.loadAddress = read.Number("loadAddress", 0, 0xFFFF);
  read.Texts("commandFiles", c.commandFiles);
  read.Text("cwd", c.cwd);
  read.Flag("stopOnEntry", c.stopOnEntry);
  read.Address("startAddress", c.startAddress);
  // This rule spans two attributes, so it waits until both are read. It tests whether a load
  // address is present, not its value, so 0 without a program is refused too.
  if (result.Ok() && c.loadAddress && c.program.empty())
    read.Fail("loadAddress", "needs a 'program' to load");
  return result;
}

}  // namespace quarx::dap
