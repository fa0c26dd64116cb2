/*
 * Implements whole-file reads and temporary-then-rename saves over POSIX calls. A save resolves a
 * symbolic link to its real target, clears stale hidden temporaries beside it, creates one with
 * mkstemp and writes it; CommitTemporary then copies the old permissions, fsyncs, renames over the
 * target and fsyncs the folder. Temporaries under way sit in a fixed table of eight slots that the
 * SIGINT/SIGTERM handler reads to unlink them before the signal ends the process. Each failure
 * path removes the temporary and throws a runtime_error built with SystemErrorText.
 */
#include "shell/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace tolmex::shell {

namespace fs = std::filesystem;

namespace {
// The temporaries of saves under way, for the interrupt handler (which may only read them).
constexpr int kLiveSlots = 8;
// Plain static buffers are used because the signal handler can only read raw memory; a path of
// 4096 bytes or more, or a ninth simultaneous save, is simply not tracked.
constexpr std::size_t kLivePath = 4096;
char g_live[kLiveSlots][kLivePath];
volatile sig_atomic_t g_liveUsed[kLiveSlots];

void Track(const std::string& tmp) {
  if (tmp.size() >= kLivePath) return;
  for (int i = 0; i < kLiveSlots; ++i)
    if (!g_liveUsed[i]) {
      // size() + 1 copies the terminating NUL, for which the length check above leaves room.
      std::memcpy(g_live[i], tmp.c_str(), tmp.size() + 1);
      // The slot is marked used only after the copy ends, so the handler never reads a
      // half-written path.
      g_liveUsed[i] = 1;
      return;
    }
}

void Untrack(const std::string& tmp) {
  for (int i = 0; i < kLiveSlots; ++i)
    if (g_liveUsed[i] && tmp == g_live[i]) g_liveUsed[i] = 0;
}

extern "C" void RemoveLiveAndRaise(int sig) {
  for (int i = 0; i < kLiveSlots; ++i)
    if (g_liveUsed[i]) ::unlink(g_live[i]);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}
}  // namespace

void DiscardTemporary(const std::string& tmp) {
  ::unlink(tmp.c_str());
  Untrack(tmp);
}

void RemoveTemporariesOnInterrupt() {
  struct sigaction sa {};
  sa.sa_handler = &RemoveLiveAndRaise;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
}

std::string SystemErrorText(int err) {
  switch (err) {
    case ENOSPC: return "Não há espaço no dispositivo";
    case EDQUOT: return "Cota de disco excedida";
    case EROFS: return "Sistema de arquivos somente leitura";
    case EACCES:
    case EPERM: return "Permissão negada";
    case ENOENT: return "Arquivo ou pasta inexistente";
    case ENOTDIR: return "Um componente do caminho não é uma pasta";
    case EISDIR: return "É uma pasta";
    case ENAMETOOLONG: return "Nome de arquivo longo demais";
    case EIO: return "Erro de entrada e saída no dispositivo";
    case EEXIST: return "O arquivo já existe";
    case EMFILE:
    case ENFILE: return "Arquivos abertos demais";
    case ENOMEM: return "Memória insuficiente";
    case EFBIG: return "Arquivo grande demais";
    case ELOOP: return "Ligações simbólicas em excesso";
    case EXDEV: return "O destino está em outro dispositivo";
    case EBUSY: return "Dispositivo ou recurso ocupado";
    case ETXTBSY: return "Arquivo em uso";
    case EINTR: return "Operação interrompida";
    case EINVAL: return "Argumento inválido";
    default: return "Erro do sistema " + std::to_string(err);
  }
}

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& what, int err) {
  throw std::runtime_error("Não foi possível salvar o arquivo " + path + ": " + what +
                           (err ? SystemErrorText(err) : std::string()));
}

bool IsTemporaryName(const std::string& name, const std::string& base) {
  // "." + base + "." + six characters of mkstemp's alphabet.
  if (name.size() != base.size() + 8 || name[0] != '.' || name.compare(1, base.size(), base) != 0 ||
      name[base.size() + 1] != '.')
    return false;
  for (std::size_t i = base.size() + 2; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    throw std::runtime_error("Não foi possível abrir o arquivo " + path + ": " +
                             SystemErrorText(err));
  }
  struct stat sb {};
  if (::fstat(fd, &sb) == 0 && S_ISDIR(sb.st_mode)) {
    ::close(fd);
    throw std::runtime_error("Não foi possível abrir o arquivo " + path + ": é uma pasta");
  }
  std::string data;
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      throw std::runtime_error("Erro ao ler o arquivo " + path + ": " + SystemErrorText(err));
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

std::string SaveTarget(const std::string& path) {
  std::error_code ec;
  const fs::path p(path);
  if (fs::is_symlink(p, ec)) {
    // The link's target, even when it does not exist yet (a dangling link is filled).
    fs::path to = fs::read_symlink(p, ec);
    if (!ec) {
      // A relative link target is resolved against the link's folder, not the current directory.
      if (to.is_relative()) to = FolderOf(p) / to;
      const fs::path real = fs::weakly_canonical(to, ec);
      if (!ec) return real.string();
    }
  }
  return path;
}

void RemoveStaleTemporaries(const std::string& target) {
  const fs::path t(target);
  const std::string base = t.filename().string();
  if (base.empty()) return;
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(t), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code st;
    // Entries that match the pattern but are symbolic links are left alone, so only real files are
    // removed.
    if (IsTemporaryName(name, base) && it->is_regular_file(st) && !it->is_symlink(st))
      fs::remove(it->path(), st);
  }
}

std::string CreateTemporaryBeside(const std::string& target) {
  const fs::path t(target);
  std::error_code ec;
  // A folder target fails here, with no system error text since err is 0.
  if (fs::is_directory(t, ec)) Fail(target, "é uma pasta", 0);
  RemoveStaleTemporaries(target);
  std::string tmpl = (FolderOf(t) / ("." + t.filename().string() + ".XXXXXX")).string();
  // mkstemp rewrites the XXXXXX in place, so tmpl then holds the real name that is tracked and
  // returned.
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) Fail(target, "", errno);
  ::close(fd);
  Track(tmpl);
  return tmpl;
}

void CheckSavable(const std::string& path) {
  const std::string tmp = CreateTemporaryBeside(SaveTarget(path));
  ::unlink(tmp.c_str());
}

void CommitTemporary(const std::string& tmp, const std::string& target) {
  auto fail = [&](int err) {
    DiscardTemporary(tmp);
    Fail(target, "", err);
  };
  // Keep the permissions of the file being replaced; new files get the usual 0666 & ~umask.
  mode_t mode = 0;
  struct stat sb {};
  if (::stat(target.c_str(), &sb) == 0) {
    mode = sb.st_mode & 07777;
  } else {
    // umask can only be read by setting it, so it is set to 0 and restored at once; a mask of 022
    // gives mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  const int fd = ::open(tmp.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) fail(errno);
  ::fchmod(fd, mode);
  // errno is saved right after each call, because close may overwrite the value fsync left.
  const int syncResult = ::fsync(fd);
  const int syncErr = errno;
  const int closeResult = ::close(fd);
  const int closeErr = errno;
  if (syncResult != 0) fail(syncErr);
  if (closeResult != 0) fail(closeErr);
  if (::rename(tmp.c_str(), target.c_str()) != 0) fail(errno);
  // After a successful rename the temporary name no longer exists, so it is only untracked, not
  // unlinked.
  Untrack(tmp);
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(FolderOf(fs::path(target)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure to open or sync the folder is ignored; the data is already renamed into place.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void WriteFileAtomic(const std::string& path, std::string_view data) {
  const std::string target = SaveTarget(path);
  const std::string tmp = CreateTemporaryBeside(target);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    DiscardTemporary(tmp);
    Fail(path, "", err);
  }
  const char* p = data.data();
  std::size_t left = data.size();
  // write may take fewer bytes than asked, so the loop advances by n and retries after EINTR until
  // nothing is left.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      DiscardTemporary(tmp);
      Fail(path, "", err);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    const int err = errno;
    DiscardTemporary(tmp);
    Fail(path, "", err);
  }
  CommitTemporary(tmp, target);
}

}  // namespace tolmex::shell
