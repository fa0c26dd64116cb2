/*
 * Reads ZIP packages held in memory and builds new ones in memory, over libzip. ZipReader keeps
 * its own copy of the bytes, because the buffer source reads them in place for as long as the
 * archive is open. Each entry read goes through OpenEntry, which refuses encrypted entries and
 * entries whose stated size passes the limit. The entry is then either gathered whole or passed on
 * in 1 MB pieces, and both readers count the bytes really read against the limit. WriteZip adds
 * the given entries to an archive over a growable memory source and copies the finished bytes out.
 */
#include "data/exchange/zip_archive.h"

#include <algorithm>

#include <zip.h>

namespace tolmex::data::exchange {

namespace {
const char kNotZip[] = "o arquivo não é um pacote ZIP válido.";
const char kDamaged[] = "o pacote ZIP está danificado.";
}  // namespace

struct ZipReader::Impl {
  std::string bytes;
  zip_t* za = nullptr;
  ~Impl() {
    if (za) zip_discard(za);
  }
};

ZipReader::ZipReader(std::string_view bytes) : impl_(std::make_unique<Impl>()) {
  impl_->bytes.assign(bytes);
  // 22 bytes is the smallest end-of-central-directory record, so anything shorter cannot be a ZIP
  // package.
  if (impl_->bytes.size() < 22) throw DataError(kNotZip);
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src =
      zip_source_buffer_create(impl_->bytes.data(), impl_->bytes.size(), 0, &err);
  if (!src) {
    zip_error_fini(&err);
    throw DataError(kNotZip);
  }
  impl_->za = zip_open_from_source(src, ZIP_RDONLY, &err);
  zip_error_fini(&err);
  if (!impl_->za) {
    // When opening fails the source still belongs to the caller; after success the archive owns
    // it, and zip_discard in Impl frees both.
    zip_source_free(src);
    throw DataError(kNotZip);
  }
}

ZipReader::~ZipReader() = default;

bool ZipReader::Has(const std::string& name) const {
  return zip_name_locate(impl_->za, name.c_str(), 0) >= 0;
}

namespace {
// Opens an entry for reading after the checks every read makes; null when there is no such
// entry.
zip_file_t* OpenEntry(zip_t* za, const std::string& name, std::size_t limit, zip_stat_t& st,
                      const std::string& tooBig) {
  const zip_int64_t index = zip_name_locate(za, name.c_str(), 0);
  if (index < 0) return nullptr;
  zip_stat_init(&st);
  if (zip_stat_index(za, static_cast<zip_uint64_t>(index), 0, &st) != 0) throw DataError(kDamaged);
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
    throw DataError("o pacote ZIP está protegido por senha.");
  // Only the stated size is checked here, before any decompression; the readers count again
  // because a damaged or forged entry may hold more than it states.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > limit) throw DataError(tooBig);
  zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(index), 0);
  if (!f) throw DataError(kDamaged);
  return f;
}

std::string TooBig(const std::string& name, std::size_t limit) {
  // The limit is shown in whole MB: a limit of 64 << 20 bytes reads "64".
  return "o conteúdo compactado \"" + name + "\" passa de " + std::to_string(limit >> 20) + " MB.";
}

// Closes the entry on every path out, including a thrown DataError; Close is used on success so
// that a failing close is reported.
struct Closer {
  zip_file_t* f;
  ~Closer() {
    if (f) zip_fclose(f);
  }
  // Closes now, reporting a damaged entry.
  void Close() {
    const int rc = zip_fclose(f);
    f = nullptr;
    if (rc != 0) throw DataError(kDamaged);
  }
};
}  // namespace

std::optional<std::string> ZipReader::Read(const std::string& name, std::size_t limit) const {
  zip_stat_t st;
  const std::string tooBig = TooBig(name, limit);
  Closer f{OpenEntry(impl_->za, name, limit, st, tooBig)};
  if (!f.f) return std::nullopt;
  // Read straight into the result. The stated size is only a hint (a damaged entry may hold
  // more or less, and a forged one may claim the limit), so the string starts at most at 64 MB
  // and grows or shrinks to what was really read.
  std::string out;
  std::size_t used = 0;
  std::size_t start = 65536;
  // The extra byte avoids a resize at the end: a stated 1000 bytes gives a 1001-byte string, the
  // next zip_fread after 1000 bytes returns 0, and the string is cut back to 1000.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > 0)
    start = std::min<std::size_t>(static_cast<std::size_t>(st.size) + 1, std::size_t{64} << 20);
  out.resize(start);
  for (;;) {
    if (used == out.size()) {
      if (out.size() > limit) throw DataError(tooBig);
      // Growing to at most limit + 1 lets the read pass the limit by one byte, which the check
      // below turns into the too-big error.
      out.resize(std::min(limit + 1, out.size() * 2));
    }
    const zip_int64_t n = zip_fread(f.f, out.data() + used, out.size() - used);
    if (n < 0) throw DataError(kDamaged);
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
    if (used > limit) throw DataError(tooBig);
  }
  out.resize(used);
  f.Close();
  return out;
}

bool ZipReader::ReadPieces(const std::string& name, std::size_t limit,
                           const std::function<void(const char*, std::size_t)>& sink) const {
  zip_stat_t st;
  const std::string tooBig = TooBig(name, limit);
  Closer f{OpenEntry(impl_->za, name, limit, st, tooBig)};
  if (!f.f) return false;
  // The piece is reused for every read, so the sink must copy what it keeps before returning.
  std::string piece(std::size_t{1} << 20, '\0');
  std::size_t used = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(f.f, piece.data(), piece.size());
    if (n < 0) throw DataError(kDamaged);
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
    if (used > limit) throw DataError(tooBig);
    sink(piece.data(), static_cast<std::size_t>(n));
  }
  f.Close();
  return true;
}

std::string WriteZip(const std::vector<ZipEntry>& entries) {
  const char kFailed[] = "não foi possível montar o pacote ZIP.";
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* mem = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!mem) {
    zip_error_fini(&err);
    throw DataError(kFailed);
  }
  // The extra reference keeps the memory source alive after zip_close frees the archive, so the
  // finished bytes can be read back below.
  zip_source_keep(mem);
  zip_t* za = zip_open_from_source(mem, ZIP_TRUNCATE, &err);
  zip_error_fini(&err);
  if (!za) {
    zip_source_free(mem);
    zip_source_free(mem);
    throw DataError(kFailed);
  }
  for (const ZipEntry& e : entries) {
    zip_source_t* s = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
    const zip_int64_t idx =
        s ? zip_file_add(za, e.name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
    if (idx < 0) {
      if (s) zip_source_free(s);
      zip_discard(za);
      zip_source_free(mem);
      throw DataError(kFailed);
    }
    // zlib's usual level 6: libzip's own default is 9, which on a large sheet takes about four
    // times as long for a file only 6% smaller.
    zip_set_file_compression(za, static_cast<zip_uint64_t>(idx),
                             e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, e.deflate ? 6 : 0);
  }
  if (zip_close(za) != 0) {
    zip_discard(za);
    zip_source_free(mem);
    throw DataError(kFailed);
  }
  std::string out;
  zip_stat_t st;
  zip_stat_init(&st);
  // The memory source must be opened before zip_source_read; st.size is the size of the whole
  // finished package.
  if (zip_source_stat(mem, &st) != 0 || zip_source_open(mem) != 0) {
    zip_source_free(mem);
    throw DataError(kFailed);
  }
  out.resize(static_cast<std::size_t>(st.size));
  const zip_int64_t got = out.empty() ? 0 : zip_source_read(mem, out.data(), out.size());
  zip_source_close(mem);
  zip_source_free(mem);
  if (got < 0 || static_cast<std::size_t>(got) != out.size()) throw DataError(kFailed);
  return out;
}

}  // namespace tolmex::data::exchange
