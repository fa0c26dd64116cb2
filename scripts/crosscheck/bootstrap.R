# tolmex-batch bootstrap: the observed one-way analysis of variance against aov(), the
# treatment means, and the resampled part for reproducibility and plausibility.
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("--file=", "", args[grep("--file=", args)])))
source(file.path(here, "common.R"))
set.seed(11)
procs <- c("tukey", "snk", "scott-knott", "controle")
for (i in 1:16) {
  k <- sample(2:7, 1); reps <- sample(2:6, k, TRUE)
  off <- c(0, 0, 1e3, 1e6)[i %% 4 + 1]
  tr <- rep(paste0("T", 1:k), reps)
  mu <- rnorm(k, 0, 2); y <- round(off + 20 + mu[as.integer(factor(tr, levels = paste0("T", 1:k)))] + rnorm(length(tr)), 4)
  o <- sample(length(y)); tr <- tr[o]; y <- y[o]
  f <- file.path(WORK, sprintf("b_%d.csv", i)); write_csv_sc(f, data.frame(trat = tr, y = y), if (i %% 2) "," else ".")
  pr <- procs[i %% 4 + 1]
  a <- c("bootstrap", "--tabela", f, "--classe", "trat", "--resposta", "y", "--procedimento", pr,
         "--semente", 100 + i, "--reamostras", 400)
  L <- run_tb(a); L2 <- run_tb(a)
  if (!identical(as.vector(L), as.vector(L2))) note(sprintf("bootstrap #%d: same seed, different reports", i))
  fit <- anova(lm(y ~ factor(tr))); tag <- sprintf("boot #%d k=%d off=%g %s", i, k, off, pr)
  v <- nums(substring(L[startsWith(L, "trat ")], 18))
  check(paste(tag, "gl trat"), v[1], fit[1, 1], 0)
  check(paste(tag, "SQ trat"), v[2], fit[1, 2], 0.51e-6, 1e-10)
  check(paste(tag, "QM trat"), v[3], fit[1, 3], 0.51e-8, 1e-9)
  check(paste(tag, "F"), v[4], fit[1, 4], 0.51e-3, 1e-10)
  if (!(v[5] >= 0 && v[5] <= 1)) note(paste(tag, "bootstrap Pr>F outside [0, 1]"))
  e <- nums(substring(L[startsWith(L, "Erro ")], 18))
  check(paste(tag, "gl erro"), e[1], fit[2, 1], 0)
  check(paste(tag, "SQE"), e[2], fit[2, 2], 0.51e-6, 1e-10)
  check(paste(tag, "QME"), e[3], fit[2, 3], 0.51e-8, 1e-10)
  check(paste(tag, "SQT"), nums(substring(L[startsWith(L, "Total ")], 18))[2], sum(fit[, 2]), 0.51e-6, 1e-10)
  check(paste(tag, "p param"), grab(L, "Probabilidade paramétrica do teste F assumindo normalidade:"), fit[1, 5], 0.51e-4 + 2e-6, 0)
  mline <- nums(L[startsWith(L, "Média geral:")])
  check(paste(tag, "media geral"), mline[1], mean(y), 0.51e-10, 1e-13)
  check(paste(tag, "CV"), mline[2], sqrt(fit[2, 3]) / mean(y) * 100, 0.51e-4, 1e-10)
  means <- tapply(y, tr, mean)
  rows <- L[grepl("^ +[0-9]+ T[0-9]+ ", L)]
  for (r in unique(rows)) { nm <- sub("^ +[0-9]+ (T[0-9]+) .*", "\\1", r); vv <- nums(sub(" +a[0-9]+ *$", "", sub("^ +[0-9]+ T[0-9]+", "", r)))
    check(sprintf("%s mean %s", tag, nm), vv[length(vv)], means[[nm]], 0.51e-6, 1e-12) }
  nh <- k / sum(1 / reps)
  h <- grab(L, "Média harmônica")
  if (!is.na(h)) check(paste(tag, "nh"), h, nh, 0.51e-6, 1e-12)
  pv <- unlist(lapply(L[grepl("^P-[ca] ", L)], function(s) nums(substring(s, 4))))
  if (length(pv) && any(pv < 0 | pv > 1)) note(paste(tag, "a probability outside [0, 1]"))
}
quit(status = if (summary_tally("bootstrap") > 0) 1 else 0)
