# tolmex-batch kernel against the kernel sum computed here on the program's own grid rule.
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("--file=", "", args[grep("--file=", args)])))
source(file.path(here, "common.R"))
set.seed(1010)
K <- list(uniforme = function(u) 0.5 * (abs(u) <= 1), triangular = function(u) (1 - abs(u)) * (abs(u) <= 1),
          epanechnikov = function(u) 0.75 * (1 - u^2) * (abs(u) <= 1),
          quartica = function(u) 15 / 16 * (1 - u^2)^2 * (abs(u) <= 1),
          gaussiana = function(u) exp(-u^2 / 2) / sqrt(2 * pi))
bw <- function(x, rule) {
  n <- length(x); x <- sort(x)
  q <- function(p) { j <- floor(p * n); g <- p * n - j; if (g > 0) x[j + 1] else (x[j] + x[j + 1]) / 2 }
  S <- sqrt((sum(x^2) - sum(x)^2 / n) / n)
  switch(rule, h1 = (24 * sqrt(pi) / n)^(1 / 3), h2 = 1.06 * S * n^-0.2, h3 = 2.7772 * S * n^-0.2,
         h4 = 0.79 * (q(0.75) - q(0.25)) * n^-0.2, as.numeric(rule))
}
gens <- list(normal = function(n) rnorm(n, 20, 3), skew = function(n) rexp(n, 2),
             ties = function(n) sample(c(1, 2, 2.5, 4), n, TRUE), neg = function(n) -rlnorm(n, 2))
for (g in names(gens)) for (n in c(2, 5, 8, 10, 24, 101)) for (rule in c("h1", "h2", "h3", "h4", "0.37")) {
  x <- gens[[g]](n); h <- bw(x, rule)
  if (!(h > 0)) next
  f <- file.path(WORK, sprintf("k_%s_%d.csv", g, n)); write_csv_sc(f, data.frame(x = x))
  kern <- names(K)[(n + nchar(rule)) %% 5 + 1]; c <- c(12, 200, 37)[n %% 3 + 1]
  L <- run_tb(c("kernel", "--tabela", f, "--variavel", "x", "--kernel", kern, "--h", rule, "--pontos", c))
  s <- which(L == "Density kernel estimator")
  rows <- L[(s + 1):length(L)]; rows <- rows[nchar(rows) > 0]
  got <- t(sapply(rows, nums))
  xs <- sort(x); a <- xs[1] - 2 * h; b <- xs[n] + 2 * h
  gx <- a + (0:(c - 1)) * (b - a) / c
  fx <- sapply(gx, function(p) sum(K[[kern]]((p - xs) / h)) / (n * h))
  if (nrow(got) != c) { note(sprintf("kernel %s n=%d %s: %d rows, expected %d", g, n, rule, nrow(got), c)); next }
  for (i in seq_len(c)) {
    check(sprintf("kernel %s n=%d %s %s x[%d]", g, n, rule, kern, i), got[i, 1], gx[i], 0.51e-12, 1e-13)
    # a point on the edge of a bounded kernel's support may fall either side
    check(sprintf("kernel %s n=%d %s %s f[%d]", g, n, rule, kern, i), got[i, 2], fx[i], 0.51e-12, 1e-11)
  }
}
quit(status = if (summary_tally("kernel") > 0) 1 else 0)
