# tolmex-batch shapiro-wilk against R's shapiro.test (the same AS R94) and the published
# coefficient and significance formulas of that algorithm.
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("--file=", "", args[grep("--file=", args)])))
source(file.path(here, "common.R"))
set.seed(94)

poly <- function(cc, x) { r <- 0; for (i in rev(seq_along(cc))) r <- r * x + cc[i]; r }
c1 <- c(0.0, 0.221157, -0.147981, -2.07119, 4.434685, -2.706056)
c2 <- c(0.0, 0.042981, -0.293762, -1.752461, 5.682633, -3.582633)
c3 <- c(0.544, -0.39978, 0.025054, -0.0006714); c4 <- c(1.3822, -0.77857, 0.062767, -0.0020322)
c5 <- c(-1.5861, -0.31082, -0.083751, 0.0038915); c6 <- c(-0.4803, -0.082676, 0.0030302)

ref_coef <- function(n) {
  n2 <- n %/% 2
  if (n == 3) return(0.707106781)
  m <- qnorm(((1:n2) - 0.375) / (n + 0.25)); summ2 <- 2 * sum(m^2); ssumm2 <- sqrt(summ2)
  rsn <- 1 / sqrt(n); a1 <- poly(c1, rsn) - m[1] / ssumm2
  a <- -m
  if (n > 5) {
    a2 <- -m[2] / ssumm2 + poly(c2, rsn)
    fac <- sqrt((summ2 - 2 * m[1]^2 - 2 * m[2]^2) / (1 - 2 * a1^2 - 2 * a2^2))
    a <- m / fac; a[1] <- a1; a[2] <- a2
    if (n2 >= 3) a[3:n2] <- -m[3:n2] / fac
  } else {
    fac <- sqrt((summ2 - 2 * m[1]^2) / (1 - 2 * a1^2))
    a[1] <- a1; if (n2 >= 2) a[2:n2] <- -m[2:n2] / fac
  }
  # the first coefficients come out with the sign of the lower normal scores; the program
  # prints them positive (largest first)
  abs(a)
}

ref_p <- function(n, w) {
  if (n == 3) return(max(1.909859 * (asin(sqrt(w)) - 1.047198), 0))
  w1 <- 1 - w; y <- log(w1); xx <- log(n)
  if (n <= 11) {
    gam <- -2.273 + 0.459 * n
    if (y >= gam) return(1e-19)
    y <- -log(gam - y); m <- poly(c3, n); s <- exp(poly(c4, n))
  } else { m <- poly(c5, xx); s <- exp(poly(c6, xx)) }
  pnorm((y - m) / s, lower.tail = FALSE)
}

# 1. samples
gens <- list(normal = function(n) rnorm(n, 10, 2), skew = function(n) rexp(n),
             ties = function(n) sample(1:6, n, TRUE) + 0.5, big = function(n) 1e6 + rnorm(n) * 1e-3,
             unif = function(n) runif(n, -5, 5), neg = function(n) -rlnorm(n))
sizes <- c(3, 4, 5, 6, 7, 11, 12, 20, 50, 137, 1000, 4999, 5000)
for (g in names(gens)) {
  cols <- lapply(sizes, gens[[g]])
  N <- max(sizes)
  df <- as.data.frame(lapply(cols, function(v) c(v, rep(NA, N - length(v)))))
  names(df) <- paste0("v", sizes)
  f <- file.path(WORK, sprintf("sw_%s.csv", g)); write_csv_sc(f, df, if (g == "ties") "," else ".")
  L <- run_tb(c("shapiro-wilk", "--tabela", f, "--variavel", names(df)))
  for (i in seq_along(sizes)) {
    x <- sort(cols[[i]]); n <- length(x)
    line <- L[startsWith(L, paste0(names(df)[i], " "))]
    v <- nums(substring(line, 32))
    check(sprintf("%s n=%d n", g, n), v[1], n, 0)
    if (x[n] - x[1] < 1e-19) { want <- c(1, 1) } else {
      r <- shapiro.test(x)
      want <- c(unname(r$statistic), ref_p(n, unname(r$statistic)))
      if (n > 3 && abs(r$p.value - want[2]) > 1e-9 && want[2] > 1e-19)
        note(sprintf("reference p of n=%d disagrees with R's shapiro.test: %g vs %g", n, want[2], r$p.value))
    }
    check(sprintf("%s n=%d W", g, n), v[2], want[1], 0.51e-13, 1e-12)
    check(sprintf("%s n=%d p", g, n), v[3], want[2], 0.51e-7, 0)
  }
}
# all equal and very small columns
f <- file.path(WORK, "sw_const.csv")
write_csv_sc(f, data.frame(k = c(2.5, 2.5, 2.5, 2.5, 2.5), two = c(1, 2, NA, NA, NA), e = c(0, 0, 0, 0, 1e-300)))
L <- run_tb(c("shapiro-wilk", "--tabela", f, "--variavel", "k", "two", "e"))
v <- nums(substring(L[startsWith(L, "k ")], 32)); check("constant W", v[2], 1, 0); check("constant p", v[3], 1, 0)

# 2. coefficients
for (n in c(2, 3, 4, 5, 6, 7, 8, 11, 12, 25, 50, 51, 99, 100, 500, 5001, 20000)) {
  L <- run_tb(c("shapiro-wilk", "--coeficientes", n))
  hit <- grep("^ +[0-9]+ +-?[0-9.]+$", L, value = TRUE)
  got <- t(sapply(hit, nums))
  want <- if (n < 3) rep(0, n %/% 2) else ref_coef(n)
  nc <- n %/% 2 + n %% 2
  if (nrow(got) != nc) { note(sprintf("a(i) n=%d: %d lines, expected %d", n, nrow(got), nc)); next }
  idx <- unique(c(1:min(nc, 8), round(seq(1, n %/% 2, length.out = 10))))
  idx <- idx[idx >= 1 & idx <= n %/% 2]
  for (i in idx) check(sprintf("a(%d) n=%d", i, n), got[i, 2], want[i], 0.51e-9, 0)
  if (n %% 2 == 1) check(sprintf("a middle n=%d", n), got[nc, 2], 0, 0)
}

# 3. significance of a typed W
for (n in c(3, 4, 5, 6, 10, 11, 12, 13, 30, 100, 2000, 5000, 10000)) for (w in c(0.5, 0.7, 0.8, 0.9, 0.95, 0.99, 0.999, 1)) {
  if (n == 3 && w < 0.75) next
  L <- run_tb(c("shapiro-wilk", "--n", n, "--w", w))
  v <- nums(L[length(L)])
  want <- if (w == 1 && n > 3) NA else ref_p(n, w)
  if (is.na(want)) { if (!is.na(v[3]) && v[3] != 1) note(sprintf("W=1 n=%d gives p %g", n, v[3])); next }
  check(sprintf("p(W=%g, n=%d)", w, n), v[3], want, 0.51e-7, 0)
}
quit(status = if (summary_tally("shapiro-wilk") > 0) 1 else 0)
