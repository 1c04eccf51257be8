#include "tools/export/xml_writer.h"

#include <algorithm>

namespace korvant_export {

namespace {

// The length of the UTF-8 sequence at the start of `text`; 0 when it is not one.
std::size_t Utf8Length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80                   ? 1
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                             : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xF0 && lead < 0xF5 ? 4
                                                           : 0;
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// `text` with &, <, >, " and ' as entities, any control character (which XML 1.0
// cannot hold) as a space and any byte that is not UTF-8 as "?".
std::string XmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = Utf8Length(text);
    const char c = text[0];
    if (length == 0) {
      out += '?';  // not UTF-8: the file would not be XML
    } else if (length > 1) {
      out += text.substr(0, length);
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else if (c == '\'') {
      out += "&apos;";
    } else {
      out += static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' ? ' ' : c;
    }
    text.remove_prefix(std::max<std::size_t>(length, 1));
  }
  return out;
}

}  // namespace

void XmlWriter::Start(std::string_view tag, XmlAttributes attributes) {
  out_ += '<';
  out_ += tag;
  for (const auto& [name, value] : attributes) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += XmlEscaped(value);
    out_ += '"';
  }
}

void XmlWriter::Open(std::string_view tag, XmlAttributes attributes) {
  Start(tag, attributes);
  out_ += ">\n";
  open_.emplace_back(tag);
}

void XmlWriter::Empty(std::string_view tag, XmlAttributes attributes) {
  Start(tag, attributes);
  out_ += "/>\n";
}

void XmlWriter::Element(std::string_view tag, std::string_view text) {
  Start(tag, {});
  out_ += ">" + XmlEscaped(text) + "</";
  out_ += tag;
  out_ += ">\n";
}

void XmlWriter::Close() {
  if (open_.empty()) return;
  out_ += "</" + open_.back() + ">\n";
  open_.pop_back();
}

}  // namespace korvant_export
