# tolmex-batch regressao against lm(), anova() and drop1() of R.
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("--file=", "", args[grep("--file=", args)])))
source(file.path(here, "common.R"))
set.seed(82)
REL <- as.numeric(Sys.getenv("REG_REL", "1e-9"))     # least squares by sweeping raw cross-products
T_ABS <- as.numeric(Sys.getenv("T_ABS", "2e-6"))      # Hill's t and AS 63 F probabilities
T_REL <- as.numeric(Sys.getenv("T_REL", "1e-4"))      # the program's t quantile (Hill 396 variant)
after <- function(L, header, n) { h <- which(startsWith(L, header))[1]; r <- L[(h + 1):length(L)]
  r <- r[grepl("^ +[0-9]+ ", r)]; r[seq_len(n)] }
cases <- list(
  list(name = "line", terms = c("x"), f = y ~ x),
  list(name = "quad", terms = c("x", "x^2"), f = y ~ x + I(x^2)),
  list(name = "inter", terms = c("x", "z", "x*z"), f = y ~ x + z + I(x * z)),
  list(name = "recip", terms = c("1/x", "z", "z^3", "x/z"), f = y ~ I(1 / x) + z + I(z^3) + I(x / z)),
  list(name = "five", terms = c("x", "z", "w", "x*w", "(z+1)^2"), f = y ~ x + z + w + I(x * w) + I((z + 1)^2)))
for (cs in cases) for (n in c(4, 7, 15, 60, 400)) {
  p <- length(cs$terms); if (n <= p + 1) next
  x <- round(runif(n, 1, 10), 2); z <- round(rnorm(n, 5, 2), 3); w <- sample(1:4, n, TRUE)
  y <- round(3 + 0.5 * x - 0.2 * z + 0.1 * x * z + rnorm(n, 0, 1.5), 3)
  d <- data.frame(x = x, z = z, w = w, y = y)
  f <- file.path(WORK, sprintf("r_%s_%d.csv", cs$name, n)); write_csv_sc(f, d, if (n %% 2) "," else ".")
  L <- run_tb(c("regressao", "--tabela", f, "--termo", cs$terms, "--resposta", "y",
                "--blocos", "tipo1,tipo2,r2,preditos,padronizados"))
  fit <- lm(cs$f, d); s <- summary(fit); tag <- sprintf("%s n=%d", cs$name, n)
  X <- model.matrix(fit); SST <- sum((y - mean(y))^2); SSE <- sum(resid(fit)^2); gle <- n - p - 1
  QME <- SSE / gle
  mod <- nums(substring(L[startsWith(L, "Modelo ")], 8))
  check(paste(tag, "GL model"), mod[1], p, 0)
  check(paste(tag, "SQ model"), mod[2], SST - SSE, 0.51e-9, REL)
  check(paste(tag, "F"), mod[4], s$fstatistic[[1]], 0.51e-4, REL)
  check(paste(tag, "Pr model"), mod[5], max(pf(s$fstatistic[[1]], p, gle, lower.tail = FALSE), 0), 0.51e-4 + T_ABS, 0)
  err <- nums(substring(L[startsWith(L, "Erro ")], 6))
  check(paste(tag, "SQE"), err[2], SSE, 0.51e-9, REL); check(paste(tag, "QME"), err[3], QME, 0.51e-8, REL)
  check(paste(tag, "SQ total"), grab(L, "Total corrigido", 2), SST, 0.51e-9, 1e-12)
  check(paste(tag, "R2"), grab(L, "R^2          "), s$r.squared, 0.51e-8, REL)
  r2line <- nums(L[startsWith(L, "R^2          ")])
  check(paste(tag, "R2 adj"), r2line[length(r2line)], s$adj.r.squared, 0.51e-8, REL)
  check(paste(tag, "Raiz QME"), nums(L[startsWith(L, "Média        ")])[2], sqrt(QME), 0.51e-8, REL)
  check(paste(tag, "CV"), grab(L, "C.V.(%)"), sqrt(QME) * 100 / mean(y), 0.51e-8, REL)
  # estimates
  est <- L[grepl("^b      \\( *[0-9]+\\)", L)][1:(p + 1)]
  cf <- coef(s)
  for (i in 0:p) {
    v <- nums(substring(est[i + 1], 14))
    check(sprintf("%s b(%d)", tag, i), v[2], cf[i + 1, 1], 0.51e-11, REL)
    check(sprintf("%s EP(%d)", tag, i), v[3], cf[i + 1, 2], 0.51e-9, REL)
    check(sprintf("%s t(%d)", tag, i), v[4], cf[i + 1, 3], 0.51e-9, REL)
    check(sprintf("%s Pr t(%d)", tag, i), v[5], cf[i + 1, 4], 0.51e-4 + T_ABS, 0)
  }
  # sequential and partial sums of squares
  a1 <- anova(fit); d1 <- drop1(fit)
  t1 <- L[which(startsWith(L, "Análise de variância seqüencial"))[1] + 1:20]; t1 <- t1[startsWith(t1, "b ")]
  t2 <- L[which(startsWith(L, "Análise de variância parcial"))[1] + 1:20]; t2 <- t2[startsWith(t2, "b ")]
  for (i in 1:p) {
    v1 <- nums(t1[i]); v2 <- nums(t2[i])
    check(sprintf("%s SS I (%d)", tag, i), v1[3], a1[i, 2], 0.51e-9, REL)
    check(sprintf("%s F I (%d)", tag, i), v1[5], a1[i, 2] / QME, 0.51e-4, REL)
    check(sprintf("%s SS II (%d)", tag, i), v2[3], d1[i + 1, 2], 0.51e-9, REL)
    check(sprintf("%s Pr II (%d)", tag, i), v2[6], pf(d1[i + 1, 2] / QME, 1, gle, lower.tail = FALSE), 0.51e-4 + T_ABS, 0)
    rl <- nums(L[grepl(sprintf("^b     \\( *%d\\)", i), L)][1])
    SSprev <- if (i == 1) SST else sum(resid(lm(y ~ X[, 2:i] - 0 + 1))^2)
    check(sprintf("%s R2 partial I (%d)", tag, i), rl[2], a1[i, 2] / SSprev, 0.51e-11, REL)
    check(sprintf("%s R2 semi I (%d)", tag, i), rl[3], a1[i, 2] / SST, 0.51e-11, REL)
    check(sprintf("%s R2 partial II (%d)", tag, i), rl[4], d1[i + 1, 2] / (d1[i + 1, 2] + SSE), 0.51e-11, REL)
    check(sprintf("%s R2 semi II (%d)", tag, i), rl[5], d1[i + 1, 2] / SST, 0.51e-11, REL)
  }
  # predicted values
  h <- hatvalues(fit); yh <- fitted(fit); e <- resid(fit)
  P1 <- after(L, "Obs    Valor observado", n); P2 <- after(L, "Obs        o valor predito", n)
  tq <- qt(0.975, gle)
  for (k in unique(c(1, 2, n %/% 2, n))) {
    v <- nums(P1[k]); u <- nums(P2[k])
    check(sprintf("%s yhat[%d]", tag, k), v[3], yh[[k]], 0.51e-5, REL)
    check(sprintf("%s EP yhat[%d]", tag, k), v[4], sqrt(h[[k]] * QME), 0.51e-5, REL)
    check(sprintf("%s e[%d]", tag, k), v[5], e[[k]], 0.51e-5, REL)
    check(sprintf("%s LI[%d]", tag, k), u[2], yh[[k]] - tq * sqrt(h[[k]] * QME), 0.51e-7 + T_REL * tq * sqrt(h[[k]] * QME), REL)
    check(sprintf("%s LS[%d]", tag, k), u[3], yh[[k]] + tq * sqrt(h[[k]] * QME), 0.51e-5 + T_REL * tq * sqrt(h[[k]] * QME), REL)
    check(sprintf("%s EP e[%d]", tag, k), u[4], sqrt((1 - h[[k]]) * QME), 0.51e-5, REL)
    check(sprintf("%s stud[%d]", tag, k), u[5], rstandard(fit)[[k]], 0.51e-5, 1e-7)
  }
  # standardized coefficients
  sy <- sd(y); st <- L[grepl("^b      \\( *[0-9]+\\)", L)][-(1:(p + 1))]
  for (i in 1:p) check(sprintf("%s std b(%d)", tag, i), nums(substring(st[i], 14))[2], cf[i + 1, 1] * sd(X[, i + 1]) / sy, 0.51e-11, REL)
}
# Large magnitudes: the sweep of raw cross-products against lm's QR. Reported apart: the sums of
# squares and products of uncentred data lose the digits that centring would keep.
for (off in c(1e3, 1e5, 1e6)) {
  n <- 30; x <- off + round(runif(n, 0, 10), 3); y <- round(2 + 0.3 * (x - off) + rnorm(n), 3) + off / 10
  d <- data.frame(x = x, y = y); f <- file.path(WORK, sprintf("r_big_%g.csv", off)); write_csv_sc(f, d)
  for (terms in list("x", c("x", "x^2"))) {
    L <- run_tb(c("regressao", "--tabela", f, "--termo", terms, "--resposta", "y"), expect_status = NA)
    fit <- if (length(terms) == 1) lm(y ~ x, d) else lm(y ~ x + I(x^2), d)
    s <- summary(fit); tag <- sprintf("big %g %s", off, paste(terms, collapse = "+"))
    if (any(is.na(coef(fit)))) next
    check(paste(tag, "R2"), grab(L, "R^2          "), s$r.squared, 0.51e-8, 1e-6)
    est <- L[grepl("^b      \\( *[0-9]+\\)", L)]
    for (i in seq_along(coef(fit))) check(sprintf("%s b(%d)", tag, i - 1), nums(substring(est[i], 14))[2], coef(fit)[[i]], 0.51e-11, 1e-6)
  }
}
quit(status = if (summary_tally("regressao") > 0) 1 else 0)
