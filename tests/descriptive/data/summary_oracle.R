# Reference values of the sample summary, computed by R from the definitions (not by the
# updating formulas): Rscript summary_oracle.R prints one C++ table row per sample.
samples <- list(
  feijao_prod = c(2580,2760,2512,2354,2944,2581,3125,2638,2475,2513,3035,2859,2655,2489,2888,2711,2283,2324,2199,2158),
  milho_altura = c(2.4,2.36,2.38,2.29,2.26,2.07,2.19,2.09,2.3,2.26,2.28,2.16,2.26,2.31,2.39,2.12,2.15,2.12,2.12,2.16,2.32,2.41,2.53,2.39),
  mixed37 = ((1:37 * 7919) %% 10007) / 97.3 - 40,
  four = c(-1.5, 0.25, 3, 10),
  big_mean = 1e8 + ((1:10000 * 7919) %% 10007) / 2888.6
)
for (nm in names(samples)) {
  x <- samples[[nm]]; n <- length(x); m <- mean(x); d <- x - m
  m2 <- mean(d^2); b1 <- mean(d^3) / m2^1.5; b2 <- mean(d^4) / m2^2
  g1 <- b1 * sqrt(n * (n - 1)) / (n - 2)
  g2 <- (n - 1) * ((n + 1) * b2 - 3 * (n - 1)) / ((n - 2) * (n - 3))
  s <- sd(x)
  q <- exp(0.5 * log((n - 1) / 2) + lgamma((n - 1) / 2) - lgamma(n / 2))
  hm <- if (all(x > 0)) 1 / mean(1 / x) else NA
  gm <- if (all(x > 0)) exp(mean(log(x))) else NA
  v <- c(m, var(x), s, s * q, s / sqrt(n), s / m * 100, sum(d^3) / (n - 1), sum(d^4) / (n - 1),
         b1, b2, g1, g2, hm, gm)
  cat(sprintf("    {\"%s\", %d, {%s}},\n", nm, n,
              paste(ifelse(is.na(v), "kNone", sprintf("%.17g", v)), collapse = ", ")))
}
