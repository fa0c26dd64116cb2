# The series of the residual charts against R: qqnorm's positions (ppoints), the 95 % band of
# the order statistics qnorm(qbeta(c(.025, .975), i, n - i + 1)), rstandard, hist()'s classes
# and counts, boxplot.stats by group.
#   Rscript scripts/crosscheck/graficos_residuos.R PASTA   writes the cases and R's numbers
#                                                          (tests/diagnostics/data)
# graficos_entrada.csv: caso;e;h;df;g (one row per residual; df repeated)
# graficos_r.csv:       caso;quantidade;indice;valor
options(digits = 17)
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args)) args[1] else "tests/diagnostics/data"
set.seed(29)
M <- 5000  # points drawn at most

inputs <- list()
ref <- list()
put <- function(caso, q, i, v) ref[[length(ref) + 1]] <<- data.frame(caso = caso, quantidade = q, indice = i, valor = v)

add <- function(caso, e, h, df, g, rs = NULL) {
  inputs[[caso]] <<- data.frame(caso = caso, e = e, h = h, df = df, g = g)
  n <- length(e)
  if (is.null(rs)) rs <- e / (sqrt(sum(e^2) / df) * sqrt(1 - h))
  z <- sort(rs[is.finite(rs)])
  m <- length(z)
  # The drawn points: positions round(j (m - 1) / (M - 1)) of the ordered values.
  idx <- if (m <= M) seq_len(m) else round((0:(M - 1)) * (m - 1) / (M - 1)) + 1
  js <- unique(c(1, seq(1, length(idx), by = max(1, length(idx) %/% 25)), length(idx)))
  pq <- qnorm(ppoints(m))
  for (j in js) {
    i <- idx[j]
    put(caso, "qq_x", j - 1, pq[i])
    put(caso, "qq_y", j - 1, z[i])
    put(caso, "faixa_inf", j - 1, qnorm(qbeta(0.025, i, m - i + 1)))
    put(caso, "faixa_sup", j - 1, qnorm(qbeta(0.975, i, m - i + 1)))
  }
  put(caso, "qq_pontos", 0, length(idx))
  hh <- hist(e, plot = FALSE)
  for (k in seq_along(hh$breaks)) put(caso, "limite", k - 1, hh$breaks[k])
  for (k in seq_along(hh$counts)) put(caso, "contagem", k - 1, hh$counts[k])
  put(caso, "media", 0, mean(e)); put(caso, "dp", 0, sd(e))
  for (gr in unique(g)) {
    b <- boxplot.stats(e[g == gr])
    k <- match(gr, unique(g)) - 1  # groups numbered in order of first appearance
    for (s in 1:5) put(caso, paste0("caixa", s), k, b$stats[s])
    put(caso, "fora_n", k, length(b$out))
    so <- sort(b$out)
    for (o in seq_along(so)) if (length(so) <= 20) put(caso, paste0("fora_", k), o - 1, so[o])
  }
}

# An RCBD fit: 4 blocks x 6 treatments, rstandard from lm.
d <- expand.grid(Bloco = factor(1:4), Trat = factor(1:6))
d$y <- 20 + as.integer(d$Bloco) + 2 * as.integer(d$Trat) + rnorm(24, 0, 1.3)
d$y[9] <- d$y[9] + 6
fit <- lm(y ~ Bloco + Trat, d)
add("dbc", unname(residuals(fit)), unname(hatvalues(fit)), fit$df.residual, as.integer(d$Trat),
    unname(rstandard(fit)))

# Eight residuals (ppoints with a = 3/8), two groups, a tie and one row of leverage 1.
e <- c(-1.5, 0.25, 0.25, 2, -0.75, 0.5, -3.25, 0)
h <- c(0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 1)
e[8] <- 0
add("oito", e, h, 4, c(1, 1, 1, 1, 2, 2, 2, 2))

# 6000 heavy-tailed residuals in 6 groups: the drawn points are a subsample.
n <- 6000
e <- round(rt(n, 3) * 2, 6)
e <- e - mean(e)
add("grande", e, rep(0.01, n), n - 60, rep(1:6, length.out = n))

dir.create(dir, showWarnings = FALSE, recursive = TRUE)
write.table(do.call(rbind, inputs), file.path(dir, "graficos_entrada.csv"), sep = ";", row.names = FALSE,
            quote = FALSE)
write.table(do.call(rbind, ref), file.path(dir, "graficos_r.csv"), sep = ";", row.names = FALSE, quote = FALSE)
