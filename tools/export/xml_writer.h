// A small XML writer: elements with attributes and text, every value escaped, closed
// in the order they were opened.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvant_export {

using XmlAttributes = std::initializer_list<std::pair<std::string_view, std::string_view>>;

class XmlWriter {
 public:
  // Appends to `out`.
  explicit XmlWriter(std::string& out) : out_(out) {}

  void Open(std::string_view tag, XmlAttributes attributes = {});
  void Empty(std::string_view tag, XmlAttributes attributes = {});
  // <tag>text</tag> on a line of its own.
  void Element(std::string_view tag, std::string_view text);
  // Closes the element opened last.
  void Close();

 private:
  void Start(std::string_view tag, XmlAttributes attributes);

  std::string& out_;
  std::vector<std::string> open_;
};

}  // namespace korvant_export
