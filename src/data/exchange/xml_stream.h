#pragma once
// Streaming XML over expat: elements and text nodes reach a handler as the bytes arrive, so
// reading a sheet costs what its table costs, not a tree of the whole document.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tolmex::data::exchange {

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  // `attrs` alternates names and values and ends with a null pointer. Names are as written
  // (with their prefix).
  virtual void Start(std::string_view name, const char** attrs) = 0;
  virtual void End(std::string_view name) = 0;
  // One text node, whole: a run of characters between markup, or a CDATA section.
  virtual void Text(std::string_view text) = 0;
};

// The value of the first attribute whose name after any prefix is `local`, or null.
const char* XmlAttr(const char** attrs, std::string_view local);
// The name after any prefix.
std::string_view XmlLocalName(std::string_view qualified);

class XmlStream {
 public:
  // A malformed document throws DataError with `errorPrefix` + expat's description + ").".
  XmlStream(XmlHandler& handler, std::string errorPrefix);
  ~XmlStream();
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;

  // The next piece of the document; what the handler throws comes out here.
  void Feed(const char* data, std::size_t size);
  // The end of the document.
  void Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolmex::data::exchange
