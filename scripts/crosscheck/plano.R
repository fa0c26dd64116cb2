# tolmex-batch plano: the structure of the randomized plans read back from the field book.
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("--file=", "", args[grep("--file=", args)])))
source(file.path(here, "common.R"))
rows_of <- function(L) do.call(rbind, lapply(grep("^ +[0-9]+ +[0-9]+ .*\\|", L, value = TRUE), function(s) nums(sub("\\|.*", "", s))))
for (design in c("dic", "dbc")) for (r in c(2, 3, 5)) for (lv in list(c(4), c(3, 2), c(2, 2, 3))) for (seed in 1:2) {
  fac <- paste0("F", seq_along(lv), ":", lv)
  plan <- file.path(WORK, sprintf("plan_%s.fdt", design))
  L <- run_tb(c("plano", design, "--repeticoes", r, "--fator", fac, "--plano", plan, "--sobrescrever", "--semente", seed))
  R <- rows_of(L); tag <- sprintf("%s r=%d levels=%s seed=%d", design, r, paste(lv, collapse = "x"), seed)
  nt <- prod(lv)
  check(paste(tag, "plots"), nrow(R), r * nt, 0)
  check(paste(tag, "plot numbers"), sum(R[, 1] != seq_len(nrow(R))), 0, 0)
  combo <- apply(R[, (ncol(R) - length(lv) + 1):ncol(R), drop = FALSE], 1, paste, collapse = "-")
  for (j in seq_along(lv)) { col <- R[, ncol(R) - length(lv) + j]
    if (any(col < 1 | col > lv[j])) note(paste(tag, "a level outside 1..", lv[j])) }
  tab <- table(combo)
  if (length(tab) != nt || any(tab != r)) note(paste(tag, "not every treatment appears r times"))
  if (design == "dbc") for (b in 1:r) {
    cb <- combo[R[, 2] == b]
    if (length(cb) != nt || anyDuplicated(cb)) note(sprintf("%s block %d does not hold each treatment once", tag, b))
  }
}
# split plots: every whole plot holds every level of the split factor once
for (design in c("dic", "dbc")) for (r in c(2, 4)) {
  L <- run_tb(c("plano", design, "--repeticoes", r, "--fator", "A:3", "--fator-sub", "S:2", "--plano",
                file.path(WORK, "plan_sub.fdt"), "--sobrescrever", "--semente", 7))
  R <- rows_of(L); tag <- sprintf("%s split r=%d", design, r)
  check(paste(tag, "plots"), nrow(R), r * 3 * 2, 0)
  combo <- paste(R[, ncol(R) - 1], R[, ncol(R)])
  tab <- table(combo); if (length(tab) != 6 || any(tab != r)) note(paste(tag, "not every combination r times"))
}
# lattices: each treatment once per repetition, blocks of k, no pair meets twice
for (cfg in list(c(2, 3, 3), c(3, 3, 3), c(4, 3, 3), c(2, 4, 4), c(5, 4, 4), c(2, 4, 3), c(3, 5, 4), c(2, 5, 5))) {
  rr <- cfg[1]; s <- cfg[2]; k <- cfg[3]
  L <- run_tb(c("plano", "latice", "--repeticoes", rr, "--blocos", s, "--tamanho", k, "--plano",
                file.path(WORK, "lat.txt"), "--sobrescrever", "--semente", 3), expect_status = NA)
  tag <- sprintf("latice r=%d s=%d k=%d", rr, s, k)
  if (attr(L, "status") != 0) { cat(tag, ": refused (status", attr(L, "status"), ")\n"); next }
  R <- rows_of(L); nt <- s * k
  check(paste(tag, "plots"), nrow(R), rr * nt, 0)
  for (rep in 1:rr) {
    tr <- R[R[, 2] == rep, 4]
    if (length(tr) != nt || anyDuplicated(tr) || any(tr < 1 | tr > nt)) note(sprintf("%s rep %d: treatments not once each", tag, rep))
    bs <- table(R[R[, 2] == rep, 3]); if (length(bs) != s || any(bs != k)) note(sprintf("%s rep %d: blocks not of size k", tag, rep))
  }
  key <- paste(R[, 2], R[, 3]); meet <- matrix(0, nt, nt)
  for (b in unique(key)) { t <- R[key == b, 4]; for (a in t) for (c in t) if (a < c) meet[a, c] <- meet[a, c] + 1 }
  if (any(meet > 1)) note(paste(tag, "a pair of treatments meets in more than one block"))
  if (rr == s + 1 && k == s && any(meet[upper.tri(meet)] != 1)) note(paste(tag, "balanced lattice: a pair does not meet exactly once"))
}
quit(status = if (summary_tally("plano") > 0) 1 else 0)
