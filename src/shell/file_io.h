#pragma once
// Whole-file reads and atomic writes. Errors are thrown as std::runtime_error with a
// Portuguese message naming the file.
#include <string>
#include <string_view>

namespace tolmex::shell {

// The file's bytes.
std::string ReadWholeFile(const std::string& path);

// Writes `data` to a temporary file in the folder of `path`, flushes it to disk and renames
// it over `path`. On any failure the old file is left as it was and the temporary removed.
// A symbolic link is followed (the file it names is replaced); the old file's permissions are
// kept.
void WriteFileAtomic(const std::string& path, std::string_view data);

// The pieces of an atomic save, for writers that need a file name of their own:
// SaveTarget gives the file a save to `path` really replaces (a symbolic link followed);
// CreateTemporaryBeside removes what interrupted saves left beside it (see
// RemoveStaleTemporaries) and creates an empty hidden ".name.XXXXXX" file in its folder;
// CommitTemporary gives that file the target's permissions, flushes it to disk and renames it
// over the target (the temporary is removed on failure).
std::string SaveTarget(const std::string& path);
std::string CreateTemporaryBeside(const std::string& target);
void CommitTemporary(const std::string& tmp, const std::string& target);
// Removes a temporary that will not be committed.
void DiscardTemporary(const std::string& tmp);

// Throws what a save to `path` would throw now for reasons known before any data: its folder
// missing or not writable, `path` itself a folder. Creates and removes an empty temporary in
// the folder to find out, so a program that writes several files can check them all before
// it writes the first.
void CheckSavable(const std::string& path);

// Removes the hidden temporaries of saves to `target` that were killed before their rename:
// regular files named "." + the target's name + "." + six letters or digits, in its folder.
void RemoveStaleTemporaries(const std::string& target);

// On SIGINT and SIGTERM, removes the temporaries of saves under way, then ends the process
// by that signal: an interrupted run leaves no partial file behind (the command line).
void RemoveTemporariesOnInterrupt();

// The system's error number as a Portuguese text ("Permissão negada", "Não há espaço no
// dispositivo", "Sistema de arquivos somente leitura", ...).
std::string SystemErrorText(int err);

}  // namespace tolmex::shell
