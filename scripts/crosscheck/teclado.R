# tolmex-batch descritivas --valores (the typed sample) against Scott's classes, the grouped
# median and mode and the short list of statistics computed here.
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("--file=", "", args[grep("--file=", args)])))
source(file.path(here, "common.R"))
set.seed(51)
fmt <- function(x) format(x, digits = 17, scientific = FALSE, trim = TRUE)
gens <- list(normal = function(n) round(rnorm(n, 10, 2), 3), skew = function(n) round(rexp(n), 4),
             ties = function(n) sample(c(1, 2, 2, 5), n, TRUE), neg = function(n) round(-rlnorm(n, 1), 2),
             const = function(n) rep(4.25, n), wide = function(n) c(round(runif(n - 1), 3), 1e4))
for (g in names(gens)) for (n in c(2, 3, 5, 9, 40, 300)) {
  x <- gens[[g]](n); tag <- sprintf("teclado %s n=%d", g, n)
  L <- run_tb(c("descritivas", "--valores", paste(sapply(x, fmt), collapse = " ")))
  M <- mean(x); SS <- sum((x - M)^2); v <- SS / n; s <- sqrt(SS / (n - 1))
  c3 <- sum((x - M)^3) / n; c4 <- sum((x - M)^4) / n
  sk <- if (v != 0) c3 / (v * sqrt(v)) else 0; ku <- if (v != 0) c4 / v^2 else 0
  rg <- max(x) - min(x)
  k <- if (s > 0) round(rg * exp(log(n) * 0.3333333333333333) / (3.49 * s) + 1) else 2
  if (k >= 100) k <- 100
  h <- rg / (k - 1); if (h == 0) { k <- 1; h <- 0.01 }
  LI <- numeric(k); LS <- numeric(k); LI[1] <- min(x) - h / 2; LS[1] <- LI[1] + h
  if (k > 1) for (c in 2:k) { LI[c] <- LS[c - 1]; LS[c] <- LI[c] + h }
  FO <- sapply(1:k, function(c) sum(x >= LI[c] & x < LS[c]))
  C <- 0; med <- NA
  for (c in 1:k) { if (C <= n / 2 && n / 2 < C + FO[c]) { med <- LI[c] + (n / 2 - C) / FO[c] * h; break }; C <- C + FO[c] }
  m <- which.max(FO)
  d1 <- if (k == 1) FO[1] else if (m == 1) FO[m] else FO[m] - FO[m - 1]
  d2 <- if (k == 1) FO[1] else if (m == k) FO[m] else FO[m] - FO[m + 1]
  mode <- LI[m] + d1 / (d1 + d2) * h
  want <- c(`Média:` = M, `Variância:` = s^2, `Desvio padrão:` = s, `Coeficiente variaçao:` = if (M == 0) 0 else s / M * 100,
            `Erro padrão da média:` = s / sqrt(n), `Coef. de assimetria:` = sk, `Coef. de Curtose:` = ku,
            `Mínimo:` = min(x), `Máximo:` = max(x), `Amplitude total:` = rg, `Mediana:` = med, `Moda:` = mode)
  for (lab in names(want)) check(paste(tag, lab), grab(L, lab), want[[lab]], 0.51e-6, 1e-12)
  rows <- grep("\\|---", L, value = TRUE)
  if (length(rows) != k) { note(sprintf("%s: %d classes, expected %d", tag, length(rows), k)); next }
  for (c in 1:k) { v5 <- nums(sub("|---", " ", rows[c], fixed = TRUE))
    check(sprintf("%s class %d LI", tag, c), v5[1], LI[c], 0.51e-5, 1e-12)
    check(sprintf("%s class %d FOi", tag, c), v5[4], FO[c], 0)
    check(sprintf("%s class %d Fri", tag, c), v5[5], FO[c] / n, 0.51e-5, 0) }
}
quit(status = if (summary_tally("teclado") > 0) 1 else 0)
