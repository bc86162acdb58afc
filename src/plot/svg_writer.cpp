// SPDX-License-Identifier: MIT
#include "plot/svg_writer.hpp"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <string_view>

#include "common/errors.hpp"
#include "output/acquisition_file.hpp"

namespace acq::plot {

namespace {

// A coordinate with at most one decimal: "12", "12.5".
void AppendNumber(std::string& out, double value) {
  char text[32];
  const int size = std::snprintf(text, sizeof text, "%.1f", value);
  std::string_view shown(text, static_cast<std::size_t>(size));
  if (shown.ends_with(".0")) shown.remove_suffix(2);
  if (shown == "-0") shown = "0";
  out.append(shown);
}

std::string Colour(Ink ink) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(InkColour(ink)));
  return text;
}

// The length of the UTF-8 sequence starting at `text[i]`, 0 when it is not
// a well-formed one.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// The program's texts are in its narrow encoding: UTF-8 on Linux, the ANSI
// code page on Windows (its messages and the paths the system gives).
std::string Utf8Of(const std::string& text) {
#ifdef _WIN32
  const int wide_size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), wide_size);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, utf8.data(), size, nullptr, nullptr);
  return utf8;
#else
  return text;
#endif
}

// Text for XML: markup characters escaped, control characters and bytes
// that are not UTF-8 (a file name in another encoding) shown as "?".
void AppendEscapedUtf8(std::string& out, const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8Length(text, i);
    const char c = text[i];
    if (length == 0 || (length == 1 && static_cast<unsigned char>(c) < 32)) {
      out += '?';
      ++i;
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.append(text, i, length);
    }
    i += length;
  }
}

void AppendEscaped(std::string& out, const std::string& program_text) {
  AppendEscapedUtf8(out, Utf8Of(program_text));
}

}  // namespace

// Numeric attributes: ` name="value"` for each pair.
void AppendAttributes(std::string& out, std::initializer_list<std::pair<const char*, double>> attributes) {
  for (const auto& [name, value] : attributes) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendNumber(out, value);
    out += '"';
  }
}

std::string SvgDocument(const PlotScene& scene, const std::string& title_utf8) {
  std::string out;
  out.reserve(32 * 1024);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
         "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
         "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
  AppendAttributes(out, {{"width", scene.width}, {"height", scene.height}});
  out += " viewBox=\"0 0 ";
  AppendNumber(out, scene.width);
  out += ' ';
  AppendNumber(out, scene.height);
  out += "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\"";
  AppendAttributes(out, {{"font-size", scene.font_size}});
  out += ">\n<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
  out += "<g stroke-width=\"1\" fill=\"none\">\n";
  for (const Segment& segment : scene.segments) {
    out += "<line";
    AppendAttributes(out, {{"x1", segment.from.x}, {"y1", segment.from.y},
                           {"x2", segment.to.x}, {"y2", segment.to.y}});
    out += " stroke=\"" + Colour(segment.ink) + "\"/>\n";
  }
  for (const Frame& frame : scene.frames) {
    out += "<rect";
    AppendAttributes(out, {{"x", frame.x}, {"y", frame.y}, {"width", frame.width},
                           {"height", frame.height}});
    out += " stroke=\"" + Colour(Ink::kAxis) + "\"/>\n";
  }
  for (const Trace& trace : scene.traces) {
    out += "<polyline stroke=\"" + Colour(trace.ink) + "\" stroke-linejoin=\"round\" points=\"";
    // Tenths of a pixel, each point once.
    std::string last;
    for (const Point& point : trace.points) {
      std::string text;
      AppendNumber(text, point.x);
      text += ',';
      AppendNumber(text, point.y);
      if (text == last) continue;
      if (!last.empty()) out += ' ';
      out += text;
      last = std::move(text);
    }
    out += "\"><title>";
    AppendEscaped(out, trace.name);
    out += "</title></polyline>\n";
  }
  out += "</g>\n";
  for (const Label& label : scene.labels) {
    out += "<text";
    AppendAttributes(out, {{"x", label.at.x}, {"y", label.at.y}});
    if (label.anchor != Anchor::kStart) {
      out += label.anchor == Anchor::kMiddle ? " text-anchor=\"middle\"" : " text-anchor=\"end\"";
    }
    if (label.vertical) {
      out += " transform=\"rotate(-90 ";
      AppendNumber(out, label.at.x);
      out += ' ';
      AppendNumber(out, label.at.y);
      out += ")\"";
    }
    if (label.bold) out += " font-weight=\"bold\"";
    out += " fill=\"" + Colour(label.ink) + "\">";
    if (label.is_title && !title_utf8.empty()) {
      AppendEscapedUtf8(out, title_utf8);
    } else {
      AppendEscaped(out, label.text);
    }
    out += "</text>\n";
  }
  out += "</svg>\n";
  return out;
}

std::string SvgOfPlot(const AcquisitionPlot& plot, char decimal_separator) {
  SceneOptions options;
  // The name after the last separator, from the path's text: on Windows
  // that text may not convert back to the path.
#ifdef _WIN32
  const std::size_t slash = plot.path.find_last_of("\\/");
#else
  const std::size_t slash = plot.path.find_last_of('/');
#endif
  options.title = slash == std::string::npos ? plot.path : plot.path.substr(slash + 1);
  options.decimal_separator = decimal_separator;
  // A column of two pixels: about 20 KB for two channels.
  options.pixels_per_column = 2;
  std::string title_utf8;
#ifdef _WIN32
  // The name in UTF-16 holds what the ANSI code page may lack.
  if (!plot.file.empty()) {
    const std::u8string name = plot.file.filename().u8string();
    title_utf8.assign(name.begin(), name.end());
  }
#endif
  return SvgDocument(BuildScene(plot, kSvgWidth, kSvgHeight, options), title_utf8);
}

std::string WriteSvgFile(const AcquisitionPlot& plot, const std::filesystem::path& svg_path,
                         char decimal_separator) {
  const std::string document = SvgOfPlot(plot, decimal_separator);
  // Written as the acquisition file is, for the same messages on failure.
  try {
    AcquisitionFile file(svg_path);
    std::string_view rest = document;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      file.WriteLine(rest.substr(0, end));
      rest.remove_prefix(end + 1);
    }
    file.Close();
  } catch (const Exception& error) {
    return "Impossible d'écrire l'image « " + PathText(svg_path) + " » : " + error.Message() + ".";
  }
  return {};
}

}  // namespace acq::plot
