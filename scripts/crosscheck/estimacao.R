# tolmex-batch estimacao (typed statistics and table path) against the interval formulas
# computed here with R's quantiles.
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("--file=", "", args[grep("--file=", args)])))
source(file.path(here, "common.R"))
set.seed(71)
fmt <- function(x) format(x, digits = 17, scientific = FALSE, trim = TRUE)
chiWH <- function(v, p) { z <- qnorm(p); e <- 2 / (9 * v); b <- 1 - e + z * sqrt(e); if (b < 0) 0 else v * b^3 }
# all "[LI; LS]" pairs of a report, in order
pairs_of <- function(L) {
  rows <- grep("^\\[ *-?[0-9]", L, value = TRUE)
  do.call(rbind, lapply(rows, function(s) { v <- nums(s); c(v, NA, NA)[1:2] }))
}
tol6 <- 0.51e-6
# rel: the chi-square quantile (AS 91, stopping at 5e-7) and the F quantile (secant stopping at
# 1e-4 between iterates) carry only five or six digits by design; intervals built on them are
# compared with that allowance (PRESCRIBED_REL), the others to the printed digits.
# The t quantile (Hill's algorithm 396 with the program's own constants) carries about four.
PRESCRIBED_REL <- as.numeric(Sys.getenv("PRESCRIBED_REL", "3e-5"))
T_REL <- as.numeric(Sys.getenv("T_REL", "1e-4"))
cmp_pairs <- function(tag, got, want, names = NULL, rel = 1e-12) {
  if (is.null(dim(got)) || nrow(got) != nrow(want)) { note(sprintf("%s: %d intervals, expected %d", tag, if (is.null(dim(got))) 0 else nrow(got), nrow(want))); return() }
  rel <- rep_len(rel, nrow(want))
  for (i in seq_len(nrow(want))) for (j in 1:2) {
    if (!is.finite(want[i, j])) next  # an undefined limit (see the report's text instead)
    # the allowance of an approximate quantile scales with the interval's width
    w <- abs(want[i, 2] - want[i, 1]); if (!is.finite(w)) w <- abs(want[i, j])
    check(sprintf("%s %s %s", tag, if (is.null(names)) i else names[i], c("LI", "LS")[j]), got[i, j], want[i, j],
          tol6 + rel[i] * w, 1e-12)
  }
}
ref_mvsc <- function(kind, est, n, a, table = FALSE) {
  Q <- function(p) if (table && n >= 1000) chiWH(n - 1, p) else qchisq(p, n - 1)
  u <- Q(1 - a / 2); l <- Q(a / 2)
  switch(kind,
    media = { s2 <- est[2]; m <- est[1]; t <- qt(1 - a / 2, n - 1); c(m - t * sqrt(s2 / n), m + t * sqrt(s2 / n)) },
    variancia = c((n - 1) * est / u, (n - 1) * est / l),
    desvio = c(est * sqrt((n - 1) / u), est * sqrt((n - 1) / l)),
    cv = if (table && abs(est) > 1) c(est, est) else c(est / sqrt(((u + 2) / n - 1) * est^2 + u / (n - 1)), est / sqrt(((l + 2) / n - 1) * est^2 + l / (n - 1))))
}
ref_prop <- function(y, n, a) {
  z <- qnorm(1 - a / 2); p <- y / n; q <- 1 - p
  pm <- (y - 0.5) / n; pp <- (y + 0.5) / n; c0 <- 1 / (1 + z^2 / n)
  chi <- function(v, pr) if (v < 3000) qchisq(pr, v) else chiWH(v, pr)
  r <- matrix(NA, 8, 2)
  r[1, ] <- c(if (y == 0) 0 else 1 / (1 + qf(1 - a / 2, 2 * (n - y + 1), 2 * y) * (n - y + 1) / y),
              if (y == n) 1 else 1 / (1 + (n - y) / (qf(1 - a / 2, 2 * (y + 1), 2 * (n - y)) * (y + 1))))
  r[2, ] <- c(p - z * sqrt(p * q / n), p + z * sqrt(p * q / n))
  r[3, ] <- c(sin(asin(sqrt(p)) - z / (2 * sqrt(n)))^2, sin(asin(sqrt(p)) + z / (2 * sqrt(n)))^2)
  r[4, ] <- c(if (y == 0) 0 else chi(2 * y, a / 2) / (2 * n), if (y == n) 1 else chi(2 * (y + 1), 1 - a / 2) / (2 * n))
  r[5, ] <- c(if (y == 0) 0 else c0 * (pm + z^2 / (2 * n) - z * sqrt(pm * (1 - pm) + z^2 / (4 * n)) / sqrt(n)),
              if (y == n) 1 else c0 * (pp + z^2 / (2 * n) + z * sqrt(pp * (1 - pp) + z^2 / (4 * n)) / sqrt(n)))
  r[6, ] <- c(if (y == 0) 0 else pm - z * sqrt(pm * (1 - pm)) / sqrt(n) + (z^2 + 0.5) / (3 * n) * (1 - 2 * pm),
              if (y == n) 1 else pp + z * sqrt(pp * (1 - pp)) / sqrt(n) + (z^2 + 0.5) / (3 * n) * (1 - 2 * pp))
  C <- n + (z^2 + 2) / 3
  Am <- (y - 1) * (1 + (1 - z^2) / (3 * n)) + (z^2 + 2) / 3 + (1 - z^2) / (6 * n)
  Bm <- z * sqrt(((n - y + 1) * y / n) * (1 + (7 - z^2) / (18 * n)) - (n + 1) * (7 - z^2) / (18 * n))
  Ap <- y * (1 + (1 - z^2) / (3 * n)) + (z^2 + 2) / 3 + (1 - z^2) / (6 * n)
  Bp <- z * sqrt(((y + 1) * (n - y) / n) * (1 + (7 - z^2) / (18 * n)) - (n + 1) * (7 - z^2) / (18 * n))
  r[7, ] <- c(if (y == 0) 0 else (Am - Bm) / C, if (y == n) 1 else (Ap + Bp) / C)
  bm <- (3 * z * sqrt(9 * y * (n - y + 1) * (9 * n + 5 - z^2) + n + 1) + 81 * y * (n - y + 1) - 9 * n - 8) / (81 * y^2 - 9 * y * (z^2 + 2) + 1)
  bp <- (81 * (y + 1) * (n - y) - 3 * z * sqrt(9 * (y + 1) * (n - y) * (9 * n + 5 - z^2) + n + 1) - 9 * n - 8) / (81 * (y + 1)^2 - 9 * (y + 1) * (z^2 + 2) + 1)
  r[8, ] <- c(if (y == 0) 0 else 1 / (1 + bm^3 * (y / (n - y + 1))^2), if (y == n) 1 else 1 / (1 + bp^3 * ((y + 1) / (n - y))^2))
  r
}
ref_diff <- function(m1, n1, v1, m2, n2, v2, a) {
  if (v1 > v2) { Fc <- v1 / v2; V1 <- n1 - 1; V2 <- n2 - 1 } else { Fc <- v2 / v1; V1 <- n2 - 1; V2 <- n1 - 1 }
  P <- pf(Fc, V1, V2, lower.tail = FALSE)
  sp <- ((n1 - 1) * v1 + (n2 - 1) * v2) / (n1 + n2 - 2); nu <- n1 + n2 - 2
  h <- qt(1 - a / 2, nu) * sqrt((1 / n1 + 1 / n2) * sp)
  nu2 <- (v1 / n1 + v2 / n2)^2 / ((v1 / n1)^2 / (n1 - 1) + (v2 / n2)^2 / (n2 - 1))
  h2 <- qt(1 - a / 2, nu2) * sqrt(v1 / n1 + v2 / n2)
  list(Fc = Fc, V1 = V1, V2 = V2, P = P, sp = sp, nu = nu, nu2 = nu2,
       iv = rbind(c(m1 - m2 - h, m1 - m2 + h), c(m1 - m2 - h2, m1 - m2 + h2)))
}
check_diff <- function(tag, L, r) {
  check(paste(tag, "Fc"), grab(L, "Fc="), r$Fc, 0.51e-3, 0)
  check(paste(tag, "P(F)"), grab(L, "P(F* >", 2), r$P, 0.51e-4, 0)
  check(paste(tag, "pooled"), grab(L, "Variância combinada (pooled):"), r$sp, tol6, 1e-12)
  check(paste(tag, "nu'"), grab(L, "Graus de liberdade:", occ = 2), r$nu2, 0.51e-4, 0)
  cmp_pairs(tag, pairs_of(L), r$iv, rel = T_REL)
}

alphas <- c(0.05, 0.01, 0.1, 0.2)
for (n in c(2, 3, 5, 12, 30, 200, 5000)) for (a in alphas) {
  m <- round(rnorm(1, 10, 5), 3); s2 <- round(rexp(1, 0.2), 4)
  L <- run_tb(c("estimacao", "media", "--media", fmt(m), "--n", n, "--variancia", fmt(s2), "--alfa", fmt(a)))
  cmp_pairs(sprintf("media n=%d a=%g", n, a), pairs_of(L), rbind(ref_mvsc("media", c(m, s2), n, a)), rel = T_REL)
  L <- run_tb(c("estimacao", "variancia", "--variancia", fmt(s2), "--n", n, "--alfa", fmt(a)))
  cmp_pairs(sprintf("variancia n=%d a=%g", n, a), pairs_of(L), rbind(ref_mvsc("variancia", s2, n, a)), rel = PRESCRIBED_REL)
  L <- run_tb(c("estimacao", "desvio-padrao", "--desvio", fmt(sqrt(s2)), "--n", n, "--alfa", fmt(a)))
  cmp_pairs(sprintf("desvio n=%d a=%g", n, a), pairs_of(L), rbind(ref_mvsc("desvio", sqrt(s2), n, a)), rel = PRESCRIBED_REL)
  cv <- round(runif(1, 0.02, 0.9), 3)
  L <- run_tb(c("estimacao", "cv", "--cv", fmt(cv), "--n", n, "--alfa", fmt(a)))
  cmp_pairs(sprintf("cv=%g n=%d a=%g", cv, n, a), pairs_of(L), rbind(ref_mvsc("cv", cv, n, a)), rel = PRESCRIBED_REL)
}
methods <- c("exato", "normal", "arcsen", "poisson", "blyth", "hall", "molenaar", "pratt")
for (n in c(2, 5, 17, 40, 100, 1000, 2500)) for (y in unique(c(0, 1, round(n / 3), n - 1, n))) for (a in c(0.05, 0.01)) {
  L <- run_tb(c("estimacao", "proporcao", "--y", y, "--n", n, "--alfa", fmt(a)))
  cmp_pairs(sprintf("prop y=%d n=%d a=%g", y, n, a), pairs_of(L), ref_prop(y, n, a), methods,
            rel = c(10 * PRESCRIBED_REL, 1e-12, 1e-12, PRESCRIBED_REL, 1e-12, 1e-12, 1e-12, 1e-12))
}
for (i in 1:25) {
  n1 <- sample(c(2, 3, 8, 25, 300), 1); n2 <- sample(c(2, 4, 10, 60), 1)
  m1 <- round(rnorm(1, 50, 10), 2); m2 <- round(rnorm(1, 50, 10), 2)
  v1 <- round(rexp(1, 0.05), 3); v2 <- if (i %% 5 == 0) v1 else round(rexp(1, 0.05), 3); a <- sample(alphas, 1)
  L <- run_tb(c("estimacao", "diferenca", "--media1", fmt(m1), "--n1", n1, "--variancia1", fmt(v1),
                "--media2", fmt(m2), "--n2", n2, "--variancia2", fmt(v2), "--alfa", fmt(a)))
  check_diff(sprintf("diff #%d", i), L, ref_diff(m1, n1, v1, m2, n2, v2, a))
}
# table path
for (N in c(2, 3, 4, 9, 50, 1000, 1500)) {
  x <- round(rnorm(N, 30, 6), 3); y <- round(rexp(N, 0.5), 4) + 0.01
  cl <- sample(c("T1", "T2"), N, TRUE); if (N >= 2) cl[1:2] <- c("T1", "T2")
  f <- file.path(WORK, sprintf("est_%d.csv", N)); write_csv_sc(f, data.frame(x = x, y = y, cl = cl), if (N %% 2) "," else ".")
  for (a in c(0.05, 0.1)) {
    L <- run_tb(c("estimacao", "--tabela", f, "--variavel", "x", "y", "--alfa", fmt(a)))
    P <- pairs_of(L)
    if (N < 2) next
    for (k in 1:2) {
      v <- if (k == 1) x else y; M <- mean(v); s2 <- var(v); s <- sqrt(s2); cv <- s / M
      vN <- sum((v - M)^2) / N; g <- sum((v - M)^3) / N / vN^1.5; b <- sum((v - M)^4) / N / vN^2
      z <- qnorm(1 - a / 2)
      seg <- if (N >= 3) sqrt(6 * (N - 2) / ((N + 1) * (N + 3))) else 0
      seb <- if (N >= 4) sqrt(24 * N * (N - 2) * (N - 3) / ((N + 1)^2 * (N + 3) * (N + 5))) else 0
      want <- rbind(ref_mvsc("media", c(M, s2), N, a, TRUE), ref_mvsc("variancia", s2, N, a, TRUE),
                    ref_mvsc("desvio", s, N, a, TRUE), ref_mvsc("cv", cv, N, a, TRUE),
                    c(g - z * seg, g + z * seg), c(b + 6 / (N + 1) - z * seb, b + 6 / (N + 1) + z * seb))
      if (nrow(P) < k * 6) { note(sprintf("table N=%d: %d intervals", N, nrow(P))); next }
      got <- P[(k - 1) * 6 + 1:6, , drop = FALSE]
      cmp_pairs(sprintf("table N=%d a=%g col %d", N, a, k), got, want, c("media", "var", "dp", "cv", "assim", "curt"),
                rel = c(T_REL, PRESCRIBED_REL, PRESCRIBED_REL, PRESCRIBED_REL, 1e-12, 1e-12))
    }
    i1 <- cl == "T1"; i2 <- !i1
    L <- run_tb(c("estimacao", "--tabela", f, "--variavel", "x", "--classe", "cl", "--alfa", fmt(a)),
                expect_status = if (sum(i1) >= 2 && sum(i2) >= 2) 0L else 2L)
    if (sum(i1) >= 2 && sum(i2) >= 2)
      check_diff(sprintf("table diff N=%d a=%g", N, a), L,
                 ref_diff(mean(x[i1]), sum(i1), var(x[i1]), mean(x[i2]), sum(i2), var(x[i2]), a))
  }
}
quit(status = if (summary_tally("estimacao") > 0) 1 else 0)
