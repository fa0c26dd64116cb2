#include "data/exchange/xml_stream.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

#include "data/data_table.h"

namespace tolmex::data::exchange {

std::string_view XmlLocalName(std::string_view qualified) {
  const auto colon = qualified.find(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

const char* XmlAttr(const char** attrs, std::string_view local) {
  for (const char** a = attrs; a && a[0]; a += 2)
    if (XmlLocalName(a[0]) == local) return a[1];
  return nullptr;
}

struct XmlStream::Impl {
  XML_Parser parser = nullptr;
  XmlHandler* handler = nullptr;
  std::string prefix;
  std::string text;  // the text node being gathered
  std::exception_ptr error;
  // Bytes in UTF-8 are checked and control characters that XML 1.0 forbids are dropped
  // before the parser sees them (spreadsheet programs do write them; the readers drop them
  // anyway). A document in UTF-16 goes to the parser as it is.
  bool started = false, utf16 = false;
  int need = 0;  // continuation bytes still due
  unsigned char lo = 0x80, hi = 0xBF;
  std::string clean;

  // A text node ends at any markup.
  void Flush() {
    if (text.empty()) return;
    handler->Text(text);
    text.clear();
  }
  // Runs a handler call; an exception stops the parser and is thrown again after it returns.
  template <typename F>
  static void Guard(void* data, F&& f) {
    auto* self = static_cast<Impl*>(data);
    if (self->error) return;
    try {
      f(*self);
    } catch (...) {
      self->error = std::current_exception();
      XML_StopParser(self->parser, XML_FALSE);
    }
  }
  static void OnStart(void* data, const XML_Char* name, const XML_Char** attrs) {
    Guard(data, [&](Impl& s) {
      s.Flush();
      s.handler->Start(name, attrs);
    });
  }
  static void OnEnd(void* data, const XML_Char* name) {
    Guard(data, [&](Impl& s) {
      s.Flush();
      s.handler->End(name);
    });
  }
  static void OnText(void* data, const XML_Char* s, int len) {
    Guard(data, [&](Impl& self) { self.text.append(s, static_cast<std::size_t>(len)); });
  }
  static void OnBoundary(void* data) {
    Guard(data, [](Impl& s) { s.Flush(); });
  }
  static void OnComment(void* data, const XML_Char*) { OnBoundary(data); }
  static void OnPi(void* data, const XML_Char*, const XML_Char*) { OnBoundary(data); }

  void Check(XML_Status st) {
    if (error) std::rethrow_exception(error);
    if (st == XML_STATUS_ERROR)
      throw DataError(prefix + XML_ErrorString(XML_GetErrorCode(parser)) + ").");
  }
};

XmlStream::XmlStream(XmlHandler& handler, std::string errorPrefix) : impl_(std::make_unique<Impl>()) {
  impl_->handler = &handler;
  impl_->prefix = std::move(errorPrefix);
  impl_->parser = XML_ParserCreate(nullptr);
  if (!impl_->parser) throw std::bad_alloc();
  XML_SetUserData(impl_->parser, impl_.get());
  XML_SetElementHandler(impl_->parser, &Impl::OnStart, &Impl::OnEnd);
  XML_SetCharacterDataHandler(impl_->parser, &Impl::OnText);
  XML_SetCdataSectionHandler(impl_->parser, &Impl::OnBoundary, &Impl::OnBoundary);
  XML_SetCommentHandler(impl_->parser, &Impl::OnComment);
  XML_SetProcessingInstructionHandler(impl_->parser, &Impl::OnPi);
}

XmlStream::~XmlStream() {
  if (impl_->parser) XML_ParserFree(impl_->parser);
}

namespace {
[[noreturn]] void NotUtf8() { throw DataError("a planilha contém texto que não é UTF-8 válido."); }
}  // namespace

void XmlStream::Feed(const char* data, std::size_t size) {
  Impl& m = *impl_;
  if (!m.started && size > 0) {
    m.started = true;
    const auto b0 = static_cast<unsigned char>(data[0]);
    m.utf16 = size >= 2 && ((b0 == 0xFF && static_cast<unsigned char>(data[1]) == 0xFE) ||
                            (b0 == 0xFE && static_cast<unsigned char>(data[1]) == 0xFF));
  }
  constexpr std::size_t kPiece = std::size_t{1} << 24;
  while (size > 0) {
    const std::size_t n = std::min(size, kPiece);
    const char* piece = data;
    std::size_t len = n;
    if (!m.utf16) {
      // Runs of plain bytes are kept whole; the piece is copied only when a byte is dropped.
      m.clean.clear();
      std::size_t run = 0;  // start of the bytes not yet copied
      bool dropped = false;
      for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (m.need == 0 && b >= 0x20 && b < 0x80) continue;
        if (m.need > 0) {
          if (b < m.lo || b > m.hi) NotUtf8();
          --m.need;
          m.lo = 0x80, m.hi = 0xBF;
        } else if (b < 0x80) {
          if (b == '\t' || b == '\n' || b == '\r') continue;
          m.clean.append(data + run, i - run);
          run = i + 1;
          dropped = true;
        } else if (b >= 0xC2 && b <= 0xDF) {
          m.need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
          m.need = 2;
          if (b == 0xE0) m.lo = 0xA0;  // no overlong forms
          if (b == 0xED) m.hi = 0x9F;  // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
          m.need = 3;
          if (b == 0xF0) m.lo = 0x90;
          if (b == 0xF4) m.hi = 0x8F;  // nothing beyond U+10FFFF
        } else {
          NotUtf8();
        }
      }
      if (dropped) {
        m.clean.append(data + run, n - run);
        piece = m.clean.data();
        len = m.clean.size();
      }
    }
    m.Check(XML_Parse(m.parser, piece, static_cast<int>(len), XML_FALSE));
    data += n;
    size -= n;
  }
}

void XmlStream::Finish() {
  if (impl_->need > 0) NotUtf8();
  impl_->Check(XML_Parse(impl_->parser, "", 0, XML_TRUE));
}

}  // namespace tolmex::data::exchange
