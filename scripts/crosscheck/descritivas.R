# tolmex-batch descritivas against the same statistics computed here.
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("--file=", "", args[grep("--file=", args)])))
source(file.path(here, "common.R"))
set.seed(20261212)

ref_basic <- function(x) {
  x <- sort(x); n <- length(x); m <- mean(x)
  d <- x - m
  # second pass on the residuals to remove most of the rounding of the first mean
  m <- m + mean(d); d <- x - m
  M2 <- sum(d^2); M3 <- sum(d^3); M4 <- sum(d^4)
  r <- list(n = n, media = m, soma = sum(x), soma_quad = sum(x^2), min = x[1], max = x[n],
            range = x[n] - x[1])
  if (x[1] > 0) { r$media_h <- 1 / mean(1 / x); r$media_g <- exp(mean(log(x))) }
  if (n > 1) {
    v <- M2 / (n - 1); s <- sqrt(v)
    r$variancia <- v; r$dp <- s
    r$dp_nv <- exp(0.5 * log((n - 1) / 2) + lgamma((n - 1) / 2) - lgamma(n / 2)) * s
    r$cv <- if (m == 0) 0 else s / m * 100
    r$ep <- s / sqrt(n); r$sqc <- M2
    r$W <- if (s == 0) r$range else r$range / s
    b1 <- if (M2 == 0) 0 else (M3 / n) / (M2 / n)^1.5
    b2 <- if (M2 == 0) 0 else (M4 / n) / (M2 / n)^2
    r$b1 <- b1; r$b2 <- b2
    r$g1 <- if (n >= 3) b1 * sqrt(n * (n - 1)) / (n - 2) else 0
    r$g2 <- if (n >= 4) (n - 1) * ((n + 1) * b2 - 3 * (n - 1)) / ((n - 2) * (n - 3)) else 0
    r$m3 <- M3 / (n - 1); r$m4 <- M4 / (n - 1)
  } else r$sqc <- 0
  r
}

ref_pct <- function(x, method, m) {
  x <- sort(x); n <- length(x); X <- function(k) x[max(k, 1)]
  sapply(1:m, function(i) {
    p <- (1 / m) * i
    if (abs(p - 1) < 1e-8) p <- 0.9999999
    np <- n * p; j <- floor(np); g <- np - j
    switch(method,
      { if (j == 0) x[1] else (1 - g) * x[j] + g * x[min(j + 1, n)] },
      { if (abs(g - 0.5) > 1e-8) X(floor(np + 0.5)) else if (j == 0) x[1]
        else if (j %% 2 == 1) x[j + 1] else x[j] },
      { if (g <= 1e-8) X(j) else x[j + 1] },
      { np1 <- (n + 1) * p; j <- floor(np1); g <- np1 - j
        if (j == 0) x[1] else if (j >= n) x[n] else (1 - g) * x[j] + g * x[j + 1] },
      { if (g <= 1e-8) { if (j == 0) x[1] else (x[j] + x[j + 1]) / 2 } else x[j + 1] })
  })
}

ref_ks <- function(x) {
  # the program replaces only the variance of a sample of equal values (a small scale keeps
  # its own variance; the 1e-11 floor would make every tiny-scale sample look non-normal)
  x <- sort(x); n <- length(x); m <- mean(x); v <- var(x); if (x[1] == x[n] || !(v > 0)) v <- 1
  G <- pnorm((x - m) / sqrt(v)); i <- seq_len(n)
  D <- max(abs((i - 1) / n - G), abs(i / n - G))
  lam <- (sqrt(n) + 0.12 + 0.11 / sqrt(n)) * D
  s <- 0; prev <- NA; ok <- FALSE
  for (j in 1:1000) {
    term <- 2 * (-1)^(j - 1) * exp(-2 * j^2 * lam^2)
    s <- s + term
    if ((!is.na(prev) && abs(term) <= 1e-4 * abs(prev)) || abs(term) <= 1e-8 * abs(s)) { ok <- TRUE; break }
    prev <- term
  }
  c(D = D, p = if (ok) s else 1)
}

ref_sw <- function(x) {
  x <- sort(x); n <- length(x)
  if (x[n] - x[1] < 1e-19) return(c(W = 1, p = 1))
  r <- shapiro.test(x); c(W = unname(r$statistic), p = max(r$p.value, 1e-19))
}

ref_t <- function(x, m0, alt, alpha) {
  n <- length(x); s <- sd(x)
  # no spread: the program takes the sign of the difference (0 when the mean is m0)
  tc <- if (s > 0) (mean(x) - m0) / (s / sqrt(n)) else if (mean(x) == m0) 0 else sign(mean(x) - m0) * 1e9
  p <- switch(alt, diferente = 2 * pt(abs(tc), n - 1, lower.tail = FALSE),
              maior = pt(tc, n - 1, lower.tail = FALSE), menor = pt(tc, n - 1))
  c(tc = tc, p = p, t2 = qt(1 - alpha / 2, n - 1), t1 = qt(1 - alpha, n - 1))
}

ref_sign <- function(x, m0, alt) {
  np <- sum(x - m0 > 1e-10); ne <- sum(abs(x - m0) > 1e-10); nm <- ne - np
  B <- function(k) pbinom(k, ne, 0.5)
  p <- switch(alt, diferente = 2 * min(B(min(np, nm)), 0.5),
              maior = if (np > 0) pbinom(np - 1, ne, 0.5, lower.tail = FALSE) else 1,
              menor = B(np))
  c(np = np, ne = ne, p = p)
}

ref_wilcox <- function(x, m0, alt) {
  d <- x - m0; d <- d[abs(d) > 1e-10]; ne <- length(d)
  a <- abs(d); o <- order(a); a <- a[o]; d <- d[o]
  # tie groups within 1e-10 of the group's first member, as walked from the smallest
  rk <- numeric(ne); ties <- 0; i <- 1
  while (i <= ne) {
    j <- i; while (j < ne && abs(a[j + 1] - a[i]) <= 1e-10) j <- j + 1
    rk[i:j] <- (i + j) / 2; f <- j - i + 1; ties <- ties + f^3 - f; i <- j + 1
  }
  Tp <- sum(rk[d > 1e-10]); Mt <- ne * (ne + 1) / 4; St <- ne * (ne + 1) * (2 * ne + 1) / 24
  Vt <- St - 0.5 * ties / 24; Tm <- ne * (ne + 1) / 2 - Tp
  R <- function(u) (ne * Vt - u^2) / (ne - 1)
  Tt <- function(t) pt(t, ne - 1)
  res <- c(Tp = Tp, Tm = Tm, Mt = Mt, TpMt = Tp - Mt, St = St, Vt = Vt, ties = ties, ne = ne)
  if (alt == "diferente") {
    z1 <- (abs(Tp - Mt) - 0.5) / sqrt(Vt); p1 <- 2 * min(pnorm(z1), pnorm(z1, lower.tail = FALSE))
    z2 <- abs(Tp - Mt) / sqrt(Vt); p2 <- 2 * pnorm(z2, lower.tail = FALSE)
    u <- abs(Tp - Mt) - 0.5; t1 <- u / sqrt(R(u)); q1 <- 2 * pt(abs(t1), ne - 1, lower.tail = FALSE)
    u <- abs(Tp - Mt); t2 <- u / sqrt(R(u)); q2 <- 2 * pt(t2, ne - 1, lower.tail = FALSE)
  } else if (alt == "maior") {
    z1 <- (Tp - 0.5 - Mt) / sqrt(Vt); p1 <- pnorm(z1, lower.tail = FALSE)
    z2 <- (Tp - Mt) / sqrt(Vt); p2 <- pnorm(z2, lower.tail = FALSE)
    u <- Tp - 0.5 - Mt; t1 <- u / sqrt(R(u)); q1 <- pt(t1, ne - 1, lower.tail = FALSE)
    u <- Tp - Mt; t2 <- u / sqrt(R(u)); q2 <- pt(t2, ne - 1, lower.tail = FALSE)
  } else {
    z1 <- (Tp + 0.5 - Mt) / sqrt(Vt); p1 <- pnorm(z1)
    z2 <- (Tp - Mt) / sqrt(Vt); p2 <- pnorm(z2)
    t1 <- (Tp + 0.5 - Mt) / sqrt(R(Tp - Mt)); q1 <- pt(t1, ne - 1)
    u <- Tp - Mt; t2 <- u / sqrt(R(u)); q2 <- pt(t2, ne - 1)
  }
  c(res, z1 = z1, p1 = p1, z2 = z2, p2 = p2, t1 = t1, q1 = q1, t2 = t2, q2 = q2)
}

ref_freq <- function(x, rule) {
  x <- sort(x); n <- length(x); range <- x[n] - x[1]
  if (range <= 0) k <- 1 else {
    k <- if (rule == "empirico") {
      if (n <= 100) round(sqrt(n)) else round(5 * as.numeric(log10(n)))
    } else if (rule == "scott") round(range * n^0.3333333333333333 / (3.49 * sd(x))) + 1
    else as.numeric(rule)
  }
  if (k < 1) k <- 1
  k <- round(k)
  c <- if (k >= 2) range / (k - 1) else if (range > 0) 2.1 * range else if (x[1] != 0) 0.1 * abs(x[1]) else 1
  Li <- numeric(k); Ls <- numeric(k)
  Li[1] <- x[1] - c / 2; Ls[1] <- Li[1] + c
  if (k > 1) for (i in 2:k) { Li[i] <- Ls[i - 1]; Ls[i] <- Li[i] + c }
  fo <- numeric(k); j <- 1
  for (v in x) { while (j < k && v >= Ls[j]) j <- j + 1; fo[j] <- fo[j] + 1 }
  m <- which.max(fo)
  mode <- if (m > 1 && m < k) { d1 <- fo[m] - fo[m - 1]; d2 <- fo[m] - fo[m + 1]
    if (d1 + d2 > 0) Li[m] + d1 / (d1 + d2) * c else (Li[m] + Ls[m]) / 2 } else (Li[m] + Ls[m]) / 2
  list(k = k, c = c, Li = Li, Ls = Ls, Xb = (Li + Ls) / 2, fo = fo, fr = fo / n, mode = mode)
}

# One sample's block of the report, compared field by field.
check_block <- function(tag, L, x, opts) {
  D <- 12; tol <- 0.51 * 10^-D
  r <- ref_basic(x)
  lab <- c(media = "média aritmética amostral:", media_h = "média harmônica amostral:",
           media_g = "média geométrica amostral:", variancia = "variância:",
           dp = "desvio padrão:", dp_nv = "desvio padrão não viesado:",
           cv = "coeficiente de variação(em %):", ep = "erro padrão da média:",
           soma = "soma total:", soma_quad = "soma de quadrados não corrig.:",
           sqc = "soma de quadrados corrigida:", range = "amplitude total (A ou R):",
           min = "mínimo:", max = "máximo:", W = "amplitude estudentizada (W):",
           b1 = "Coef. de Assimetria - Estimador beta:", g1 = "Coef. de Assimetria - Estimador gama:",
           b2 = "Coef. de curtose    - Estimador beta:", g2 = "Coef. de curtose    - Estimador gama:",
           m3 = "Momento de ordem 3 centrado na média:", m4 = "Momento de ordem 4 centrado na média:")
  check(paste(tag, "n"), grab(L, "n:"), r$n, 0)
  scale <- max(abs(x)); sd0 <- if (length(x) > 1) sd(x) else 0
  for (f in names(lab)) {
    want <- r[[f]]
    if (is.null(want)) {
      if (any(startsWith(L, lab[[f]])) && !(f %in% c("b1", "g1", "b2", "g2")))
        note(sprintf("%s %s printed but not expected", tag, f))
      next
    }
    if (f %in% c("b1", "b2") && r$variancia == 0) want <- NA
    if (f == "g1" && (r$n <= 2 || r$variancia == 0)) want <- NA
    if (f == "g2" && (r$n <= 3 || r$variancia == 0)) want <- NA
    got <- grab(L, lab[[f]])
    # cancellation: the shape statistics of data with a huge mean and tiny spread carry
    # only the digits the spread leaves; allow for that relative to the scale
    rel <- 1e-10
    if (f %in% c("variancia", "dp", "dp_nv", "cv", "ep", "sqc", "W", "b1", "g1", "b2", "g2", "m3", "m4") && sd0 > 0)
      rel <- max(1e-10, 1e-13 * (scale / sd0)^2)
    tl <- tol
    if (f %in% c("m3", "b1", "g1") && sd0 > 0) tl <- max(tol, 1e-13 * (scale / sd0)^3 * (if (f == "m3") sd0^3 else 1))
    check(paste(tag, f), got, want, tl, rel)
  }
  if (!is.null(opts$pct)) {
    mm <- c(`5` = 20, `2.5` = 40, `1` = 100)[[opts$pctstep]]
    want <- ref_pct(x, opts$pct, mm)
    h <- which(L == paste("Método", opts$pct))
    rows <- L[(h + 6):(h + 5 + mm)]
    got <- sapply(rows, function(s) nums(s)[2])
    pp <- sapply(rows, function(s) nums(s)[1])
    for (i in seq_len(mm)) check(sprintf("%s pct m%d %g", tag, opts$pct, pp[i]), got[i], want[i], tol, 1e-12)
  }
  if (isTRUE(opts$norm)) {
    n <- length(x)
    if (n >= 4 && n <= 5000) {
      sw <- ref_sw(x)
      check(paste(tag, "SW W"), grab(L, "Shapiro-Wilk:        W =", 1), sw[["W"]], tol, 1e-9)
      check(paste(tag, "SW p"), grab(L, "Shapiro-Wilk:        W =", 2), sw[["p"]], tol, 1e-7)
    }
    if (n >= 2) {
      ks <- ref_ks(x)
      check(paste(tag, "KS D"), grab(L, "Kolmogorov-Smirnov:  D =", 1), ks[["D"]], tol, 1e-9)
      check(paste(tag, "KS p"), grab(L, "Kolmogorov-Smirnov:  D =", 2), ks[["p"]], tol, 1e-9)
    }
  }
  if (!is.null(opts$tests)) {
    alt <- opts$alt; m0 <- opts$m0; n <- length(x)
    if ("t" %in% opts$tests && n >= 2) {
      t <- ref_t(x, m0, alt, opts$alpha)
      check(paste(tag, "t tc"), grab(L, " tc =", 1), t[["tc"]], tol, 1e-10)
      check(paste(tag, "t p"), grab(L, " tc =", 2), t[["p"]], tol, 1e-9)
      check(paste(tag, "t(p/2)"), grab(L, " t(p/2) ="), t[["t2"]], tol, 1e-10)
      check(paste(tag, "t(p)"), grab(L, " t(p) ="), t[["t1"]], tol, 1e-10)
    }
    s <- ref_sign(x, m0, alt)
    if ("sinal" %in% opts$tests && s[["ne"]] >= 2) {
      check(paste(tag, "sign n+"), grab(L, " (Sinais positivos (S=n+):   n+ ="), s[["np"]], 0)
      lbl <- c(diferente = " 2*Pr [S <= min(n+,n-)]  =", maior = " Pr [S >= s]             =",
               menor = " Pr [S <= s ]            =")[[alt]]
      check(paste(tag, "sign p"), grab(L, lbl), s[["p"]], tol, 1e-10)
    }
    if ("wilcoxon" %in% opts$tests && s[["ne"]] >= 2) {
      w <- ref_wilcox(x, m0, alt)
      wl <- c(Tp = "Soma dos postos com sinais positivos (T+): T+ =",
              Tm = "Soma dos postos com sinais negativos (T-): T- =",
              Mt = " Média de T+ (Mt+):", TpMt = " T+ - Mt+ =",
              St = "Variância de T+ não corrigida para empates(St+):",
              Vt = "Variância de T+ corrigida para empates (Vt+):",
              ties = "Correção de empates Sum(f*f*f-f):", ne = "Tamanho efetivo amostral:        ne =")
      for (f in names(wl)) check(paste(tag, "wilcoxon", f), grab(L, wl[[f]]), w[[f]], tol, 1e-12)
      # value lines after the normal and t headings, in order z1 p1 z2 p2 t1 q1 t2 q2
      start <- grep("^Aproximação normal", L)[1]
      vals <- c()
      for (ln in L[start:length(L)]) {
        if (grepl("   $", ln) && grepl("=|tc=", ln) && !grepl("^(Zc=|tc=\\(|Vt\\+=|tc = \\()", ln)) {
          v <- nums(sub(".*=", "", ln)); vals <- c(vals, if (length(v)) v[length(v)] else NA)
        }
        if (length(vals) >= 8) break
      }
      ww <- w[c("z1", "p1", "z2", "p2", "t1", "q1", "t2", "q2")]
      for (i in 1:8) {
        # R(u) <= 0 leaves the t approximation undefined: the program leaves it out
        if (i >= 5 && !is.finite(ww[[if (i <= 6) 5 else 7]])) next
        if (is.finite(ww[i])) check(paste(tag, "wilcoxon", names(ww)[i]), vals[i], ww[[i]], tol, 1e-9)
      }
    }
  }
  if (!is.null(opts$freq)) {
    fr <- ref_freq(x, opts$freq)
    check(paste(tag, "freq k"), grab(L, "Número de classes:"), fr$k, 0)
    check(paste(tag, "freq c"), grab(L, "amplitude de classe  (c)  ="), fr$c, tol, 1e-12)
    check(paste(tag, "freq mode"), grab(L, "Moda ="), fr$mode, tol, 1e-12)
    rows <- L[startsWith(L, "[")]
    if (length(rows) != fr$k) note(sprintf("%s freq rows %d, expected %d", tag, length(rows), fr$k))
    for (i in seq_len(min(length(rows), fr$k))) {
      v <- nums(rows[i])
      check(sprintf("%s freq class %d Li", tag, i), v[1], fr$Li[i], tol, 1e-12)
      check(sprintf("%s freq class %d fo", tag, i), v[4], fr$fo[i], 0)
      check(sprintf("%s freq class %d fr", tag, i), v[5], fr$fr[i], tol, 1e-12)
    }
  }
}

split_blocks <- function(L) {
  h <- which(startsWith(L, "Variável  analisada "))
  lapply(seq_along(h), function(i) L[h[i]:(if (i < length(h)) h[i + 1] - 1 else length(L))])
}

gen <- list(
  normal = function(n) round(rnorm(n, 50, 7), 3),
  skew = function(n) round(rexp(n, 0.3), 4),
  discrete = function(n) rpois(n, 3),
  negative = function(n) round(rnorm(n, -20, 15), 2),
  manydigits = function(n) rnorm(n) * pi * 1e3,
  big = function(n) 1e6 + round(rnorm(n), 6),
  ties = function(n) sample(c(1.5, 2, 2, 3.25, 7), n, TRUE),
  tiny = function(n) rnorm(n) * 1e-7
)
sizes <- c(1, 2, 3, 4, 5, 7, 11, 12, 30, 101, 523)
alts <- c("diferente", "maior", "menor")
case <- 0
for (g in names(gen)) for (n in sizes) {
  case <- case + 1
  x <- gen[[g]](n)
  grp <- sample(c("A", "B", "C"), n, TRUE)
  dec <- if (case %% 3 == 0) "," else "."
  df <- data.frame(x = x, y = rev(x) * 2 - 1, g = grp)
  f <- file.path(WORK, sprintf("d_%s_%d.csv", g, n)); write_csv_sc(f, df, dec)
  pm <- (case %% 5) + 1; step <- c("5", "2.5", "1")[case %% 3 + 1]
  alt <- alts[case %% 3 + 1]; m0 <- if (n > 0) round(median(x), 2) else 0
  tests <- c("t", "sinal", "wilcoxon")
  freq <- c("empirico", "scott", "4")[case %% 3 + 1]
  alpha <- c(0.05, 0.01, 0.1)[case %% 3 + 1]
  a <- c("descritivas", "--tabela", f, "--variavel", "x", "y", "--percentis", sprintf("%d:%s", pm, step),
         "--normalidade", "--m0", format(m0, digits = 15), "--teste", tests, "--alternativa", alt,
         "--frequencias", freq, "--alfa", format(alpha))
  L <- run_tb(a)
  B <- split_blocks(L)
  opts <- list(pct = pm, pctstep = step, norm = TRUE, tests = tests, alt = alt, m0 = m0,
               freq = freq, alpha = alpha)
  if (length(B) != 2) { note(sprintf("%s n=%d: %d blocks", g, n, length(B))); next }
  check_block(sprintf("%s n=%d x", g, n), B[[1]], x, opts)
  check_block(sprintf("%s n=%d y", g, n), B[[2]], df$y, opts)
  # by level
  if (n >= 3) {
    L <- run_tb(c("descritivas", "--tabela", f, "--variavel", "x", "--por", "g", "--percentis", "4:5",
                  "--normalidade"))
    B <- split_blocks(L)
    lv <- sort(unique(grp))
    if (length(B) != length(lv)) { note(sprintf("%s n=%d: %d level blocks for %d levels", g, n, length(B), length(lv))); next }
    for (i in seq_along(lv))
      check_block(sprintf("%s n=%d level %s", g, n, lv[i]), B[[i]], x[grp == lv[i]],
                  list(pct = 4, pctstep = "5", norm = TRUE))
    i1 <- max(1, n %/% 3); i2 <- n - n %/% 4
    L <- run_tb(c("descritivas", "--tabela", f, "--variavel", "x", "--linhas", sprintf("%d:%d", i1, i2)))
    check_block(sprintf("%s n=%d rows %d:%d", g, n, i1, i2), split_blocks(L)[[1]], x[i1:i2], list())
  }
}

# a column with empty cells
x <- c(3.2, NA, 4.1, 5.5, NA, 1.25, 9, 2.5)
f <- file.path(WORK, "empty.csv"); write_csv_sc(f, data.frame(x = x, g = c("a","b","a","b","a","b","a","b")))
L <- run_tb(c("descritivas", "--tabela", f, "--variavel", "x", "--normalidade", "--percentis", "2:1"))
check_block("empty cells", split_blocks(L)[[1]], x[!is.na(x)], list(pct = 2, pctstep = "1", norm = TRUE))

quit(status = if (summary_tally("descritivas") > 0) 1 else 0)
