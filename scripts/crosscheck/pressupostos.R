# tolmex-batch anova --pressupostos against R: the residuals of lm(y ~ <every model line>),
# shapiro.test, bartlett.test, car::leveneTest(center = median), Tukey's one-degree-of-freedom
# test (anova of the fit against the fit plus fitted^2), rstudent and MASS::boxcox.
#   Rscript scripts/crosscheck/pressupostos.R                 compares with tolmex-batch
#   Rscript scripts/crosscheck/pressupostos.R --gerar PASTA   writes the cases and R's numbers
#                                                             (tests/diagnostics/data)
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("--file=", "", args[grep("--file=", args)])))
source(file.path(here, "common.R"))
suppressMessages({ library(car); library(MASS) })
targs <- commandArgs(trailingOnly = TRUE)
gerar <- if (length(targs) >= 2 && targs[1] == "--gerar") targs[2] else NA
set.seed(28)

cases <- list()
add <- function(name, d, lines, groups, formula) {
  cases[[name]] <<- list(name = name, d = d, lines = lines, groups = groups, formula = formula)
}
lv <- function(p, k) paste0(p, seq_len(k))

# CRD, 5 treatments x 4, one gross outlier.
d <- expand.grid(rep = 1:4, Trat = lv("T", 5))
d$y <- round(20 + 2 * as.integer(d$Trat) + rnorm(nrow(d), 0, 1), 2); d$y[7] <- d$y[7] + 12
add("dic_discrepante", d[, c("Trat", "y")], c("Trat"), "Trat", y ~ Trat)

# RCBD, 4 blocks x 6 treatments, one plot each, multiplicative effects (Tukey's case).
d <- expand.grid(Bloco = lv("B", 4), Trat = lv("T", 6))
d$y <- round(exp(log(10) + 0.3 * as.integer(d$Bloco) + 0.25 * as.integer(d$Trat) + rnorm(nrow(d), 0, 0.08)), 3)
add("dbc", d, c("Bloco", "Trat"), "Trat", y ~ Bloco + Trat)

# 3 x 2 factorial in 3 blocks, lognormal.
d <- expand.grid(Bloco = lv("B", 3), A = lv("a", 3), B = lv("b", 2))
d$y <- round(exp(2 + 0.2 * as.integer(d$Bloco) + 0.4 * as.integer(d$A) - 0.3 * as.integer(d$B) + rnorm(nrow(d), 0, 0.15)), 3)
add("fatorial_blocos", d, c("Bloco", "A", "B", "A*B"), "A*B", y ~ Bloco + A + B + A:B)

# Split plot: A in whole plots (4 blocks), B in subplots.
d <- expand.grid(Bloco = lv("B", 4), A = lv("a", 3), B = lv("b", 3))
wp <- rnorm(12, 0, 1.5)
d$y <- round(50 + 3 * as.integer(d$A) + 2 * as.integer(d$B) + wp[(as.integer(d$Bloco) - 1) * 3 + as.integer(d$A)] +
             rnorm(nrow(d), 0, 1), 2)
add("parcela_subdividida", d, c("Bloco", "A", "erro=Bloco*A", "B", "A*B"), "A*B",
    y ~ Bloco + A + Bloco:A + B + A:B)

# Unbalanced two-way, additive model: cells of 1 to 4 observations.
counts <- c(1, 3, 2, 4, 2, 1, 3, 4)
cells <- expand.grid(A = lv("a", 4), B = lv("b", 2))
d <- cells[rep(seq_len(nrow(cells)), counts), ]
d$y <- round(30 + 4 * as.integer(d$A) - 3 * as.integer(d$B) + rnorm(nrow(d), 0, 2), 2)
d <- d[sample(nrow(d)), ]
add("desbalanceado", d, c("A", "B"), "B", y ~ A + B)

# CRD with zeros in the response: Box-Cox is not computed.
d <- expand.grid(rep = 1:5, Trat = lv("T", 4))
d$y <- pmax(0, round(rpois(nrow(d), 3 + as.integer(d$Trat)) - 1, 0))
d$y[c(2, 9)] <- 0
add("zeros", d[, c("Trat", "y")], c("Trat"), "Trat", y ~ Trat)

# Subsamples: Rep nested in Trat, two plants per plot.
d <- expand.grid(planta = 1:2, Rep = lv("R", 3), Trat = lv("T", 3))
d$y <- round(10 + as.integer(d$Trat) + rnorm(9, 0, 0.7)[(as.integer(d$Trat) - 1) * 3 + as.integer(d$Rep)] +
             rnorm(nrow(d), 0, 0.4), 2)
add("aninhado", d[, c("Trat", "Rep", "y")], c("Trat", "Rep(Trat)"), "Rep(Trat)", y ~ Trat + Trat:Rep)

# RCBD with a lost plot (an empty response cell: the row is left out, the rows keep their numbers).
d <- expand.grid(Bloco = lv("B", 4), Trat = lv("T", 5))
d$y <- round(40 + 2 * as.integer(d$Bloco) + 3 * as.integer(d$Trat) + rnorm(nrow(d), 0, 1.5), 1)
d$y[11] <- NA
add("dbc_parcela_perdida", d, c("Bloco", "Trat"), "Trat", y ~ Bloco + Trat)

# A constant response: nothing can be computed.
d <- expand.grid(Bloco = lv("B", 3), Trat = lv("T", 4)); d$y <- 7.5
add("constante", d, c("Bloco", "Trat"), "Trat", y ~ Bloco + Trat)

reference <- function(cs) {
  d <- cs$d[!is.na(cs$d$y), ]
  for (v in names(d)) if (v != "y") d[[v]] <- factor(d[[v]])
  fit <- lm(cs$formula, data = d, y = TRUE, qr = TRUE)  # boxcox needs no refit then
  r <- residuals(fit)
  out <- list(rank = fit$rank)
  if (sum(r^2) <= 1e-20 * max(sum((d$y - mean(d$y))^2), 1e-300) || var(d$y) == 0) return(c(out, constant = 1))
  sw <- shapiro.test(r); out$W <- sw$statistic[[1]]; out$pW <- sw$p.value
  gf <- strsplit(gsub("erro=", "", cs$groups), "[*()]")[[1]]
  g <- interaction(d[gf[gf != ""]], drop = TRUE)
  b <- bartlett.test(r, g); out$K2 <- b$statistic[[1]]; out$bdf <- b$parameter[[1]]; out$pK2 <- b$p.value
  l <- leveneTest(r, g, center = median); out$FL <- l[1, "F value"]; out$df1L <- l[1, "Df"]
  out$df2L <- l[2, "Df"]; out$pL <- l[1, "Pr(>F)"]
  if (!any(grepl("erro=", cs$lines))) {
    d$q <- fitted(fit)^2  # anova(fit, update(fit, . ~ . + I(fitted(fit)^2)))
    a <- anova(fit, lm(update(cs$formula, . ~ . + q), data = d))
    if (!is.na(a$Df[2]) && a$Df[2] == 1) { out$FN <- a$F[2]; out$pN <- a[2, "Pr(>F)"] }
  }
  out$rstudent <- unname(rstudent(fit))
  if (all(d$y > 0)) {
    bc <- boxcox(fit, lambda = seq(-3, 3, 0.001), plotit = FALSE)
    out$lambda <- bc$x[which.max(bc$y)]
    ci <- range(bc$x[bc$y > max(bc$y) - qchisq(0.95, 1) / 2])
    out$lower <- ci[1]; out$upper <- ci[2]
  }
  out
}

if (!is.na(gerar)) {
  dir.create(gerar, showWarnings = FALSE, recursive = TRUE)
  rows <- character()
  for (cs in cases) {
    write.table(cs$d, file.path(gerar, paste0(cs$name, ".csv")), sep = ";", dec = ".", quote = FALSE,
                row.names = FALSE, na = "")
    ref <- reference(cs)
    for (k in names(ref)) {
      v <- ref[[k]]
      if (length(v) == 1) rows <- c(rows, sprintf("%s;%s;%.17g", cs$name, k, v))
      else for (i in seq_along(v)) rows <- c(rows, sprintf("%s;%s.%d;%.17g", cs$name, k, i, v[i]))
    }
  }
  writeLines(c("caso;quantidade;valor", rows), file.path(gerar, "pressupostos_r.csv"))
  cat(sprintf("%d cases written to %s\n", length(cases), gerar))
  quit(status = 0)
}

# Against tolmex-batch: the block's printed numbers and the residuals file.
for (cs in cases) {
  f <- file.path(WORK, paste0(cs$name, ".csv")); rf <- file.path(WORK, paste0(cs$name, "_res.csv"))
  write.table(cs$d, f, sep = ";", dec = ",", quote = FALSE, row.names = FALSE, na = "")
  a <- c("anova", "--tabela", f, unlist(lapply(cs$lines, function(l) c("--modelo", l))), "--resposta", "y",
         "--pressupostos", "--residuos", rf)
  L <- run_tb(a)
  ref <- reference(cs)
  tag <- cs$name
  if (!is.null(ref$constant)) {
    if (!any(grepl("^Os testes não podem ser calculados", L))) note(paste(tag, "constant: no refusal line"))
    next
  }
  check(paste(tag, "W"), grab(L, "  W = "), ref$W, 0.51e-5, 0)
  check(paste(tag, "P(W)"), grab(L, "  W = ", 2), ref$pW, 0.51e-4 + 1e-6, 0)
  check(paste(tag, "K2"), grab(L, "  Bartlett: K² = "), ref$K2, 0.51e-4, 0)
  check(paste(tag, "P(K2)"), grab(L, "  Bartlett: K² = ", 3), ref$pK2, 0.51e-4, 0)
  if (ref$FL > 1e15) {  # groups of two: no spread of the deviations, R's F is rounding noise
    if (!any(grepl("^  Levene \\(mediana\\): não calculado", L))) note(paste(tag, "Levene not refused"))
  } else {
    check(paste(tag, "F Levene"), grab(L, "  Levene (mediana): F = "), ref$FL, 0.51e-4, 0)
    check(paste(tag, "P Levene"), grab(L, "  Levene (mediana): F = ", 4), ref$pL, 0.51e-4, 0)
  }
  if (!is.null(ref$FN)) {
    check(paste(tag, "F Tukey"), grab(L, "  F = "), ref$FN, 0.51e-4, 0)
    check(paste(tag, "P Tukey"), grab(L, "  F = ", 4), ref$pN, 0.51e-4, 0)
  } else if (any(startsWith(L, "Não-aditividade"))) note(paste(tag, "non-additivity printed without 1 df"))
  res <- read.csv2(rf, dec = ".", stringsAsFactors = FALSE)
  check(paste(tag, "rstudent"), max(abs(res$Residuo_estudentizado_externamente - ref$rstudent)), 0, 1e-9, 0)
  if (!is.null(ref$lambda)) {
    check(paste(tag, "lambda"), grab(L, "  lambda = "), ref$lambda, 1e-3, 0)
    check(paste(tag, "IC inf"), grab(L, "  lambda = ", 3), ref$lower, 1.1e-3, 0)
    check(paste(tag, "IC sup"), grab(L, "  lambda = ", 4), ref$upper, 1.1e-3, 0)
  } else if (!any(grepl("^  Não calculada: a resposta tem valores nulos ou negativos", L)))
    note(paste(tag, "Box-Cox not refused"))
}
# Multiple regression: y = b0 + b1 x + b2 x^2 with a skewed error and an outlier.
for (k in 1:3) {
  x <- rep(seq(0, 100, 20), each = 4); y <- round(exp(2 + 0.01 * x + rnorm(length(x), 0, 0.1 * k)), 3)
  y[5] <- y[5] * 1.8
  f <- file.path(WORK, sprintf("reg_%d.csv", k)); rf <- file.path(WORK, sprintf("reg_%d_res.csv", k))
  write.table(data.frame(x = x, y = y), f, sep = ";", dec = ",", quote = FALSE, row.names = FALSE)
  L <- run_tb(c("regressao", "--tabela", f, "--termo", "x", "x^2", "--resposta", "y", "--pressupostos",
                "--residuos", rf))
  fit <- lm(y ~ x + I(x^2), y = TRUE, qr = TRUE); tag <- sprintf("regressao #%d", k)
  sw <- shapiro.test(residuals(fit))
  check(paste(tag, "W"), grab(L, "  W = "), sw$statistic[[1]], 0.51e-5, 0)
  check(paste(tag, "P(W)"), grab(L, "  W = ", 2), sw$p.value, 0.51e-4 + 1e-6, 0)
  res <- read.csv2(rf, dec = ".", stringsAsFactors = FALSE)
  check(paste(tag, "rstudent"), max(abs(res$Residuo_estudentizado_externamente - rstudent(fit))), 0, 1e-9, 0)
  bc <- boxcox(fit, lambda = seq(-3, 3, 0.001), plotit = FALSE)
  check(paste(tag, "lambda"), grab(L, "  lambda = "), bc$x[which.max(bc$y)], 1e-3, 0)
  if (sum(abs(rstudent(fit)) > 3) != length(grep("^ +[0-9]+ +[-0-9.]+ +[-0-9.]+ +[-0-9.]+$", L)))
    note(paste(tag, "outliers listed"))
}
summary_tally("pressupostos")
