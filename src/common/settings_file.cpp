// SPDX-License-Identifier: MIT
#include "common/settings_file.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>

#if defined(_WIN32)
#include <windows.h>

#include "common/program_folder.hpp"
#endif

namespace acq {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
// Stands in for what cannot be decoded: an odd last byte or an unpaired surrogate.
constexpr char32_t kReplacement = 0xFFFD;

// The UTF-16 units of `bytes`, in that byte order; an odd last byte is a
// broken unit.
std::u16string Utf16Units(std::string_view bytes, bool big_endian) {
  std::u16string units;
  units.reserve(bytes.size() / 2 + 1);
  // The bound i + 1 leaves an odd last byte out of the pairs; it is handled after the loop.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    // The bytes 41 00 give U+0041 in little-endian order and U+4100 in big-endian order.
    units.push_back(static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first));
  }
  if (bytes.size() % 2 != 0) {
    units.push_back(static_cast<char16_t>(kReplacement));
  }
  return units;
}

#if defined(_WIN32)

// In the ANSI code page, as every 8-bit text of the program on Windows.
std::string EightBitText(const std::u16string& units) {
  if (units.empty()) {
    return {};
  }
  // wchar_t is 16 bits wide on Windows, so the units can be passed on in place.
  const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
  const int count = static_cast<int>(units.size());
  // The first call only asks for the size, the second fills the text. As the count is given
  // explicitly, no final zero is added and zero units inside the text are converted like the
  // others.
  const int size = WideCharToMultiByte(CP_ACP, 0, wide, count, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_ACP, 0, wide, count, text.data(), size, nullptr, nullptr);
  }
  return text;
}

#else

// Writes a code point as one to four bytes: the first carries the length and the top bits, each
// following one six bits more. U+00E9 becomes C3 A9.
void AppendUtf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// In UTF-8, as every 8-bit text of the program on Linux; a surrogate
// without its pair becomes U+FFFD.
std::string EightBitText(const std::u16string& units) {
  std::string text;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    const bool high = unit >= 0xD800 && unit < 0xDC00;
    const bool low_next = i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000;
    if (high && low_next) {
      // Both halves of the pair are used up here, hence the ++i. D83D DE00 gives 0x10000 + 0xF400
      // + 0x200, which is U+1F600.
      AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00));
    } else if (unit >= 0xD800 && unit < 0xE000) {
      AppendUtf8(text, kReplacement);
    } else {
      AppendUtf8(text, unit);
    }
  }
  return text;
}

#endif

// The text of the file's bytes, its byte-order mark read and taken off.
std::string DecodedText(std::string_view bytes) {
  // substr shortens its count to what is there, so a file smaller than the mark simply does not
  // match.
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
    return std::string(bytes.substr(kUtf8Mark.size()));
  }
  if (bytes.substr(0, 2) == kUtf16LittleMark || bytes.substr(0, 2) == kUtf16BigMark) {
    return EightBitText(Utf16Units(bytes.substr(2), bytes.substr(0, 2) == kUtf16BigMark));
  }
  // Without a mark the bytes are taken as they stand, with no check of their encoding.
  return std::string(bytes);
}

// The carriage return counts as a blank here, which is how lines ending in CR LF lose their CR.
// The result is a view into the given text and lives no longer than it.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) {
    return {};
  }
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Changes ASCII letters only, whatever the locale, so the bytes of accented letters stay as they
// are. Stored and wanted keys both go through here, which makes them comparable.
std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return lower;
}

}  // namespace

SettingsText::SettingsText(std::string_view bytes) {
  // The views below point into this string, so it has to outlive the loop; what is kept is copied
  // into values_.
  const std::string text = DecodedText(bytes);
  std::string_view rest = text;
  // The number goes up in the loop header, so lines skipped with continue are counted too and
  // messages name the line an editor shows.
  for (int number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = Trimmed(rest.substr(0, end));
    // A last line without LF leaves rest empty, which ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty() || line.front() == '#' || line.front() == ';' || line.front() == '[') {
      continue;
    }
    // Only the first = separates: "a = b=c" gives the key "a" and the value "b=c". An empty value
    // is stored as well.
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos) {
      values_.emplace_back(LowerCase(Trimmed(line.substr(0, equals))),
                           SettingsValue{std::string(Trimmed(line.substr(equals + 1))), number});
    }
  }
}

std::optional<SettingsValue> SettingsText::Value(std::string_view key) const {
  const std::string wanted = LowerCase(key);
  // Searched from the end, so of two lines with the same key the later one is found first.
  for (auto value = values_.rbegin(); value != values_.rend(); ++value) {
    if (value->first == wanted) {
      return value->second;
    }
  }
  return std::nullopt;
}

#if !defined(_WIN32)
std::filesystem::path XdgBaseFolder(const char* variable, const char* under_home) {
  // An unset, empty or relative value falls through to HOME.
  if (const char* folder = std::getenv(variable); folder != nullptr && folder[0] == '/') {
    return folder;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    return std::filesystem::path(home) / under_home;
  }
  return {};
}
#endif

std::vector<std::filesystem::path> SettingsFilePaths() {
  std::vector<std::filesystem::path> paths;
#if defined(_WIN32)
  if (const std::wstring folder = ProgramFolder(); !folder.empty()) {
    paths.push_back(std::filesystem::path(folder) / "acq3091.ini");
  }
  // A relative APPDATA would depend on the current folder, so it is left out.
  if (const wchar_t* roaming = _wgetenv(L"APPDATA");
      roaming != nullptr && std::filesystem::path(roaming).is_absolute()) {
    paths.push_back(std::filesystem::path(roaming) / "acq3091" / "acq3091.ini");
  }
#else
  if (const std::filesystem::path config = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
      !config.empty()) {
    paths.push_back(config / "acq3091" / "acq3091.conf");
  }
#endif
  return paths;
}

SettingsText ReadSettingsFile(const std::filesystem::path& path) {
  if (path.empty()) {
    return {};
  }
  // Binary mode keeps the bytes untouched: translating line ends on Windows would break the byte
  // pairs of a UTF-16 file.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    // A file that cannot be opened reads like an empty one, so FindSetting goes on to the next
    // place.
    return {};
  }
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return SettingsText(bytes);
}

std::optional<FoundSetting> FindSetting(std::string_view key) {
  // The files are read afresh at each call, so an edit counts from the next one. The path is taken
  // by non-const reference so that it can be moved into the result.
  for (std::filesystem::path& path : SettingsFilePaths()) {
    // A key with an empty value counts as found and hides the same key in later files.
    if (auto value = ReadSettingsFile(path).Value(key)) {
      return FoundSetting{std::move(path), std::move(*value)};
    }
  }
  return std::nullopt;
}

std::string SettingsPlace(const std::filesystem::path& path, int line) {
#if defined(_WIN32)
  const std::string name = path.filename().string();
#else
  const std::string name = path.string();
#endif
  return name + ", ligne " + std::to_string(line);
}

}  // namespace acq
