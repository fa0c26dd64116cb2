# tolmex-batch probabilidade against R's distribution functions.
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("--file=", "", args[grep("--file=", args)])))
source(file.path(here, "common.R"))

# value after the last " = " of the result line
result_of <- function(L, prefix) {
  ln <- L[startsWith(L, prefix)]
  if (!length(ln)) return(c(NA, NA))
  v <- nums(ln[1]); c(head(v, -1)[length(v) - 1], v[length(v)])
}
fmt <- function(x) format(x, digits = 17, scientific = FALSE, trim = TRUE)
tail_notes <- character()
# Where R's own value is approximate (noncentral t and chi-square, qf above 4e5 df): compared
# with an allowance for R; the largest deviation of each kind is listed at the end.
worst <- list()
pcheck <- function(kind, what, got, want, allowance) {
  d <- abs(got - want)
  if (!is.na(d) && (is.null(worst[[kind]]) || d > worst[[kind]]$d)) worst[[kind]] <<- list(d = d, what = what, got = got, want = want)
  check(what, got, want, allowance, 0)
}
cmp <- function(what, got, want, abs_tol) {
  # The printed precision bounds the absolute error; tiny tails are also compared relatively
  # (as a reference analysis would), but reported apart.
  ok <- check(what, got, want, abs_tol, 1e-9)
  if (ok && is.finite(want) && want > 0 && want < 1e-6 && abs(got - want) > 1e-6 * want)
    tail_notes <<- c(tail_notes, sprintf("%s: tolmex %g, R %g", what, got, want))
}

# binomial
for (n in c(1, 2, 5, 20, 100, 1000, 100000)) for (P in c(0.001, 0.3, 0.5, 0.97)) {
  ys <- unique(pmin(n, pmax(0, round(c(0, 1, n * P - 2 * sqrt(n * P * (1 - P)), n * P, n * P + 3 * sqrt(n * P * (1 - P)) + 1, n - 1, n)))))
  for (y in ys) for (ev in c("igual", "maior", "ate")) {
    L <- run_tb(c("probabilidade", "binomial", "--n", fmt(n), "--p", P, "--y", fmt(y), "--evento", ev))
    want <- switch(ev, igual = dbinom(y, n, P), maior = pbinom(y, n, P, lower.tail = FALSE), ate = pbinom(y, n, P))
    got <- nums(L[grepl("^P \\( Y", L)])
    what <- sprintf("binom n=%d P=%g y=%d %s", n, P, y, ev)
    cmp(what, got[length(got)], want, 2e-15)
  }
}
# binomial table
for (cfg in list(c(10, 0.3), c(57, 0.91), c(400, 0.02))) {
  L <- run_tb(c("probabilidade", "binomial", "--n", fmt(cfg[1]), "--p", cfg[2], "--completa"))
  rows <- grep("^ +[0-9]+ [-0-9]", L, value = TRUE)
  for (r in rows) { v <- nums(r); y <- v[1]
    check(sprintf("binom table n=%g y=%d p", cfg[1], y), v[2], dbinom(y, cfg[1], cfg[2]), 0.51e-19 + 2e-16, 1e-12)
    check(sprintf("binom table n=%g y=%d F", cfg[1], y), v[3], pbinom(y, cfg[1], cfg[2]), 2e-16, 1e-12) }
}
# Poisson
for (K in c(0.01, 1, 3.5, 50, 1000, 1e5)) {
  ys <- unique(pmax(0, round(c(0, 1, K - 3 * sqrt(K), K, K + 4 * sqrt(K) + 2))))
  for (y in ys) for (ev in c("igual", "maior", "ate")) {
    L <- run_tb(c("probabilidade", "poisson", "--k", fmt(K), "--y", fmt(y), "--evento", ev))
    want <- switch(ev, igual = dpois(y, K), maior = ppois(y, K, lower.tail = FALSE), ate = ppois(y, K))
    got <- nums(L[grepl("^P \\(Y", L)])
    what <- sprintf("pois K=%g y=%d %s", K, y, ev)
    cmp(what, got[length(got)], want, 0.51e-14)
  }
}
for (K in c(2.5, 40)) {
  L <- run_tb(c("probabilidade", "poisson", "--k", K, "--completa"))
  for (r in grep("^ +[0-9]+ [-0-9]", L, value = TRUE)) { v <- nums(r); y <- v[1]
    check(sprintf("pois table K=%g y=%d p", K, y), v[2], dpois(y, K), 0.51e-18 + 2e-16, 1e-12)
    check(sprintf("pois table K=%g y=%d F", K, y), v[3], ppois(y, K), 2e-16, 1e-12) }
}
# normal
for (mv in list(c(0, 1), c(-3.5, 0.25), c(1e6, 1e-4), c(12, 900))) {
  for (z in c(-40, -8.3, -1.96, 0, 0.5, 1.6448536269514722, 3, 7.9, 9, 38)) {
    xc <- mv[1] + z * sqrt(mv[2])
    L <- run_tb(c("probabilidade", "normal", "--media", fmt(mv[1]), "--variancia", fmt(mv[2]), "--xc", fmt(xc)))
    r <- result_of(L, "P ( X >=")
    cmp(sprintf("pnorm m=%g v=%g z=%g", mv[1], mv[2], z), r[2], pnorm(xc, mv[1], sqrt(mv[2]), lower.tail = FALSE), 0.51e-14)
  }
  for (p in c(1e-300, 1e-12, 1e-4, 0.025, 0.5, 0.9, 1 - 1e-10)) {
    # the quantile options refuse p outside (1e-15, 1 - 1e-15)
    L <- run_tb(c("probabilidade", "normal", "--media", fmt(mv[1]), "--variancia", fmt(mv[2]), "--p", fmt(p)),
                expect_status = if (p < 1e-15) 2L else 0L)
    if (p < 1e-15) next
    r <- result_of(L, "P ( X >=")
    check(sprintf("qnorm m=%g v=%g p=%g", mv[1], mv[2], p), r[1], qnorm(p, mv[1], sqrt(mv[2]), lower.tail = FALSE), 0.51e-14, 1e-13)
  }
}
# t, with noncentrality
for (v in c(0.5, 1, 2, 5.5, 30, 1000, 1e6, 1e12)) for (d in c(0, 1.5, -2, 10, 37)) {
  if (d != 0 && v < 1) next
  for (tc in c(-30, -2.5, 0, 0.7, 2, 4, 12, 50)) {
    L <- run_tb(c("probabilidade", "t", "--gl", fmt(v), "--nc", d, "--tc", tc))
    r <- result_of(L, "P( T >=")
    want <- if (d == 0) pt(tc, v, lower.tail = FALSE) else pt(tc, v, d, lower.tail = FALSE)
    if (d == 0) cmp(sprintf("pt v=%g d=%g tc=%g", v, d, tc), r[2], want, 0.51e-14)
    else pcheck("noncentral t probability: R's pnt keeps about 1e-12 absolute", sprintf("pt v=%g d=%g tc=%g", v, d, tc), r[2], want, 2e-11)
  }
  for (p in c(1e-10, 0.001, 0.025, 0.3, 0.5, 0.95, 0.999999)) {
    L <- run_tb(c("probabilidade", "t", "--gl", fmt(v), "--nc", d, "--p", p))
    r <- result_of(L, "P( T >=")
    want <- if (d == 0) qt(p, v, lower.tail = FALSE) else suppressWarnings(qt(p, v, d, lower.tail = FALSE))
    what <- sprintf("qt v=%g d=%g p=%g", v, d, p)
    # R's noncentral t keeps about 1e-12 absolute (pnt warns): its far-tail quantiles are no reference
    if ((p < 1e-6 || p > 0.99999) && d != 0) next
    if (d != 0) pcheck("noncentral t quantile: R's qnt inverts pnt to about 1e-11 in p", what, r[1], want, 1e-7 * abs(want))
    # qt(1e-10, 0.5): R 1.028492699e19, exact (50 digits) 1.028491156e19
    else if (v < 1 && p < 1e-6) pcheck("t quantile below 1 df, far tail: R's qt keeps about 1e-6", what, r[1], want, 1e-5 * abs(want))
    else check(what, r[1], want, 0.51e-14, 1e-9)
  }
}
# chi-square, noncentral probabilities and central quantiles
for (v in c(0.5, 1, 3, 10, 100, 1e4, 2e5)) {
  for (l in c(0, 1, 20, 200)) for (q in c(0.01, 0.2, 1, 0.5, 2, 4)) {
    x2 <- q * (v + l); if (x2 <= 0) next
    L <- run_tb(c("probabilidade", "qui2", "--gl", fmt(v), "--nc", l, "--x2c", fmt(x2)))
    r <- result_of(L, "P (X2 >=")
    want <- if (l == 0) pchisq(x2, v, lower.tail = FALSE) else pchisq(x2, v, l, lower.tail = FALSE)
    if (l > 0) pcheck("noncentral chi-square probability: R's pnchisq keeps about 1e-12 absolute", sprintf("pchisq v=%g ncp=%g x=%g", v, l, x2), r[2], want, 2e-8)
    else cmp(sprintf("pchisq v=%g ncp=%g x=%g", v, l, x2), r[2], want, 0.51e-14)
  }
  for (p in c(1e-10, 0.001, 0.05, 0.5, 0.95, 0.999)) {
    L <- run_tb(c("probabilidade", "qui2", "--gl", fmt(v), "--p", p))
    r <- result_of(L, "P (X2 >=")
    want <- qchisq(p, v, lower.tail = FALSE); what <- sprintf("qchisq v=%g p=%g", v, p)
    check(what, r[1], want, 0.51e-14, 1e-9)
  }
}
# F
for (v1 in c(1, 2, 5, 30, 1000, 30000, 3500000)) for (v2 in c(1, 3, 12, 200, 30000)) {
  for (fc in c(0.05, 0.5, 1, 2.5, 10, 200)) {
    L <- run_tb(c("probabilidade", "f", "--gl1", fmt(v1), "--gl2", fmt(v2), "--fc", fc))
    r <- result_of(L, "P ( F >=")
    want <- pf(fc, v1, v2, lower.tail = FALSE)
    cmp(sprintf("pf v1=%d v2=%d fc=%g", v1, v2, fc), r[2], want, 0.51e-14)
  }
  for (p in c(1e-8, 0.01, 0.05, 0.5, 0.9, 0.999)) {
    L <- run_tb(c("probabilidade", "f", "--gl1", fmt(v1), "--gl2", fmt(v2), "--p", p))
    r <- result_of(L, "P ( F >=")
    want <- qf(p, v1, v2, lower.tail = FALSE); what <- sprintf("qf v1=%d v2=%d p=%g", v1, v2, p)
    # above 4e5 degrees of freedom R's qf answers with a chi-square approximation
    if (v1 > 4e5) pcheck("F quantile: R's qf approximates above 4e5 df", what, r[1], want, 1e-3 * want)
    # qf(0.001, 2, 30000): R 0.0010005003692, exact (50 digits) 0.0010005003669502
    else if (p > 0.99) pcheck("F quantile near 0: R's qf keeps about 1e-8 relative", what, r[1], want, 1e-7 * want + 0.51e-14)
    else check(what, r[1], want, 0.51e-14, 1e-9)
  }
}
cat("Where R itself approximates, largest deviation from R:\n")
for (k in names(worst)) cat(sprintf("  %s: %.3g (%s: %s vs R %s)\n", k, worst[[k]]$d, worst[[k]]$what,
                                    format(worst[[k]]$got, digits = 12), format(worst[[k]]$want, digits = 12)))
if (length(tail_notes)) { cat("Tail values off by more than 1e-6 relative:\n"); cat(tail_notes, sep = "\n") }
quit(status = if (summary_tally("probabilidade") > 0) 1 else 0)
