#pragma once
// The report blocks of the bootstrap comparisons, as text lines ending in CR LF.
#include <string>
#include <vector>

#include "bootstrap/bootstrap_compute.h"

namespace tolmex::bootstrap {

inline constexpr const char* kTitulo = "Procedimentos de comparações múltiplas via bootstrap";
inline constexpr const char* kVersao = "Pelorix - Versão 1.0";

// The banner and the file lines.
std::string Cabecalho(const std::string& arquivo);

// The analysis-of-variance block; `B` as used.
std::string BlocoAnava(const Anava& a, double probF, const std::string& classe, int B);

// The table of treatments: codes and names in the given order with their means.
std::string TabelaTratamentos(const std::vector<tipotr>& ordem, const std::vector<Tr>& nome_tr,
                              bool codigoPelaPosicao);

// Tukey and SNK: probabilities block, then the groups block of the kind.
std::string BlocoProbabilidades(const ResultadoTukey& r, const std::vector<Tr>& nome_tr);
std::string BlocoTukey(const ResultadoTukey& r, double alpha);
std::string BlocoSNK(const ResultadoTukey& r, double alpha);
// Rows of a groups block: one per sorted position, the labels of the groups holding it.
std::string LinhasGrupos(const std::vector<tipotr>& ordenadas, const std::vector<Grupo>& gs);

std::string BlocoControle(const ResultadoControle& r, const std::vector<Tr>& nome_tr,
                          double alpha);
std::string BlocoScottKnott(const ResultadoScottKnott& r, const std::vector<Tr>& nome_tr,
                            double alpha);

}  // namespace tolmex::bootstrap
