/*
 * Converts a table file from one format to another. The arguments are split into file names and
 * options, the output kind is checked, and an existing output is refused unless --sobrescrever is
 * given. ReadInput then loads the input, either as a table file or through the exchange importer,
 * and the table is saved or exported by the output's kind. Import and export messages reach the
 * error stream line by line through Say. Input problems are thrown as BatchRefusal inside Guarded,
 * while a failure during writing is reported and returns the failure status.
 */
#include "batch/converter_command.h"

#include <filesystem>

#include "batch/batch_common.h"
#include "data/exchange/exchange_commands.h"
#include "data/exchange/exchange_common.h"
#include "data/table_file.h"

namespace tolmex::batch {

namespace fs = std::filesystem;

namespace {

// The kinds a file name can name: 1 Excel, 2 ODS, 3 CSV (as the window's filters), 4 table
// file; 0 none.
constexpr int kTableFile = 4;

// The exchange format is tried first; otherwise the extension is lowercased, so "T.FDT" gives
// kTableFile and an unknown extension gives 0.
int KindOf(const std::string& path) {
  if (const int f = data::exchange::FormatOfExtension(path)) return f;
  std::string ext = fs::u8path(path).extension().string();
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext == ".fdt" ? kTableFile : 0;
}

// A message box's text as lines of the error stream.
void Say(std::ostream& err, const std::string& text) {
  std::string line;
  // The loop runs to i == size so that the last line, which has no line break, is still written.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      // Empty lines are dropped and every other line gets the prefix; "a\r\n\r\nb" gives two
      // lines.
      if (!line.empty()) err << "tolmex-batch: " << line << '\n';
      line.clear();
      // Skips the LF after a CR, so CRLF counts as one break and not as two.
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(text[i]);
    }
  }
}

data::DataTable ReadInput(const std::string& path, std::ostream& err) {
  std::string ext = fs::u8path(path).extension().string();
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // The old Excel extensions are refused with the exchange's own message before the general kind
  // check.
  if (ext == ".xls" || ext == ".xlsb") throw BatchRefusal(data::exchange::kOldExcelFormat);
  const int kind = KindOf(path);
  if (kind == 0)
    throw BatchRefusal("ENTRADA \"" + path + "\": use um arquivo .fdt, .csv, .ods ou .xlsx");
  std::error_code ec;
  if (!fs::exists(fs::u8path(path), ec))
    throw BatchRefusal("ENTRADA \"" + path + "\": o arquivo não existe");
  // Table files bypass the importer, and a load error becomes a refusal carrying the loader's
  // text.
  if (kind == kTableFile) {
    data::DataTable table;
    try {
      data::LoadTableFile(path, table);
    } catch (const std::exception& e) {
      throw BatchRefusal("Erro ao carregar: " + std::string(e.what()));
    }
    return table;
  }
  data::exchange::ImportResult r;
  try {
    r = data::exchange::ReadTableAs(path, kind);
  } catch (const std::exception& e) {
    throw BatchRefusal("Erro ao importar: " + std::string(e.what()));
  }
  // A read that yields no table is refused with the importer's message, or with a fixed one when
  // that message is empty.
  if (!r.read)
    throw BatchRefusal(r.message.empty() ? "Nenhum dado foi importado." : r.message);
  Say(err, data::exchange::ImportMessage(r));
  Say(err, data::exchange::EmptiedCellsNote(r));
  return std::move(r.table);
}

}  // namespace

const std::string& ConverterHelpText() {
  static const std::string text =
      "tolmex-batch converter: converte uma tabela entre os formatos .fdt, .csv, .ods e .xlsx,\n"
      "com as mesmas regras de \"Importar\" e \"Exportar\" da janela de tabelas.\n"
      "\n"
      "Uso:\n"
      "  tolmex-batch converter ENTRADA SAIDA [--sobrescrever]\n"
      "\n"
      "  ENTRADA          tabela .fdt ou planilha .csv, .ods ou .xlsx\n"
      "  SAIDA            arquivo a gravar; o formato é o da extensão (.fdt, .csv, .ods, .xlsx)\n"
      "  --sobrescrever   substitui SAIDA quando ela já existe (sem a opção, recusa)\n"
      "\n"
      "Na importação, uma coluna é numérica quando todas as suas células são números na\n"
      "planilha (no CSV, quando todos os valores são números; um valor entre aspas é texto,\n"
      "salvo com o separador \",\"); datas ficam datas e linhas vazias no meio dos dados são\n"
      "ignoradas. As mensagens da importação e da exportação, com as contagens, vão para a\n"
      "saída de erros.\n"
      "\n"
      "Exemplos:\n"
      "  tolmex-batch converter examples/dbc_milho.fdt milho.ods\n"
      "  tolmex-batch converter examples/dic_feijao.fdt feijao.csv --sobrescrever\n";
  return text;
}

int RunConverterCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
  return Guarded(err, [&]() -> int {
    std::vector<std::string> files, options;
    for (const std::string& a : args) {
      // An argument longer than one character that starts with '-' is an option, so a lone "-"
      // counts as a file name.
      if (a.size() > 1 && a[0] == '-')
        options.push_back(a);
      else
        files.push_back(a);
    }
    const SubcommandOptions o(options, {}, {"--sobrescrever"}, "converter");
    if (o.Help()) {
      out << ConverterHelpText();
      return kExitOk;
    }
    if (files.size() != 2)
      throw BatchRefusal("use: tolmex-batch converter ENTRADA SAIDA [--sobrescrever]");
    const std::string& input = files[0];
    const std::string& output = files[1];
    const int outKind = KindOf(output);
    if (outKind == 0)
      throw BatchRefusal("SAIDA \"" + output + "\": use a extensão .fdt, .csv, .ods ou .xlsx");
    std::error_code ec;
    // The existence check comes before the input is read, so no work is wasted. With the
    // error_code form, a failing check counts as "does not exist".
    if (!o.Flag("--sobrescrever") && fs::exists(fs::u8path(output), ec))
      throw BatchRefusal("O arquivo \"" + output +
                         "\" já existe (use --sobrescrever para substituí-lo).");
    const data::DataTable table = ReadInput(input, err);
    err << "tolmex-batch: " << table.RecordCount() << " registros e " << table.FieldCount()
        << " colunas lidos de \"" << input << "\".\n";
    try {
      if (outKind == kTableFile) {
        data::SaveTableFile(table, output);
      } else {
        Say(err, data::exchange::WriteTableAs(table, output, outKind));
      }
    } catch (const std::exception& e) {
      // The message names saving for a table file and exporting for the other kinds.
      const std::string what = outKind == kTableFile ? "Erro ao salvar tabela: " : "Erro ao exportar: ";
      err << "tolmex-batch: " << what << e.what() << '\n';
      return kExitFailure;
    }
    return kExitOk;
  });
}

}  // namespace tolmex::batch
