# tolmex-batch testes against the test statistics and probabilities computed here.
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("--file=", "", args[grep("--file=", args)])))
source(file.path(here, "common.R"))
set.seed(72)
fmt <- function(x) format(x, digits = 17, scientific = FALSE, trim = TRUE)
t6 <- 0.51e-6
PRESCRIBED_REL <- as.numeric(Sys.getenv("PRESCRIBED_REL", "3e-5"))
# the t probability of these tests is Hill's algorithm 395 with a four-term series for
# ln(1 + y): about six correct decimals by design
T_ABS <- as.numeric(Sys.getenv("T_ABS", "2e-6"))
decision <- function(L, reject, tag) {
  r <- any(startsWith(L, "Rejeita-se Ho")); k <- any(startsWith(L, "Não existe evidências"))
  if (reject && !r || !reject && !k) note(sprintf("%s: decision should be %s", tag, if (reject) "reject" else "keep"))
}
for (i in 1:40) {
  n <- sample(c(2, 3, 7, 20, 150), 1); m <- round(rnorm(1, 10, 3), 3); s2 <- round(rexp(1, 0.3), 4) + 0.001
  m0 <- round(m + rnorm(1) * sqrt(s2 / n) * 2, 3); a <- sample(c(0.05, 0.01, 0.1), 1)
  L <- run_tb(c("testes", "media", "--media", fmt(m), "--n", n, "--variancia", fmt(s2), "--h0", fmt(m0), "--alfa", fmt(a)))
  tc <- (m - m0) / sqrt(s2 / n); P <- 2 * pt(abs(tc), n - 1, lower.tail = FALSE)
  tag <- sprintf("media #%d", i)
  check(paste(tag, "tc"), grab(L, "t calculado: tc ="), tc, t6, 1e-12)
  check(paste(tag, "P"), grab(L, "Probabilidade:    P(t>|tc|)=", 1), P, T_ABS, 0)
  if (abs(P - a) > 1e-6) decision(L, P <= a, tag)
}
for (i in 1:40) {
  n <- sample(c(2, 5, 30, 400), 1); y <- sample(0:n, 1); p0 <- sample(c(0, 1, 0.5, 0.2, 0.93, round(y / n, 2)), 1)
  a <- sample(c(0.05, 0.01), 1)
  L <- run_tb(c("testes", "proporcao", "--y", y, "--n", n, "--h0", fmt(p0), "--alfa", fmt(a)))
  ph <- y / n
  zc <- if (p0 > 0 && p0 < 1) (ph - p0) / sqrt((1 - p0) * p0 / n) else if (ph != p0) 999 else 0
  P <- 2 * pnorm(abs(zc), lower.tail = FALSE)
  tag <- sprintf("prop #%d y=%d n=%d p0=%g", i, y, n, p0)
  check(paste(tag, "zc"), grab(L, "z calculado. zc ="), zc, t6, 1e-12)
  check(paste(tag, "P"), grab(L, "Probabilidade:    P(z>|zc|)=", 1), P, t6, 0)
  if (abs(P - a) > 1e-6) decision(L, P <= a, tag)
}
for (i in 1:30) {
  n <- sample(c(2, 3, 10, 60, 500), 1); s2 <- round(rexp(1, 0.3), 4) + 0.01; v0 <- round(s2 * exp(rnorm(1, 0, 0.5)), 3)
  a <- sample(c(0.05, 0.01, 0.1), 1)
  L <- run_tb(c("testes", "variancia", "--variancia", fmt(s2), "--n", n, "--h0", fmt(v0), "--alfa", fmt(a)))
  X2 <- (n - 1) * s2 / v0; lo <- qchisq(a / 2, n - 1); hi <- qchisq(1 - a / 2, n - 1)
  tag <- sprintf("variancia #%d n=%d", i, n)
  check(paste(tag, "X2c"), grab(L, "Qui-quadrado calculado: X2c="), X2, t6, 1e-12)
  check(paste(tag, "lower"), grab(L, "Limite da região inferior de rejeição:"), lo, t6, PRESCRIBED_REL)
  check(paste(tag, "upper"), grab(L, "Limite da região superior de rejeição:"), hi, t6, PRESCRIBED_REL)
  if (min(abs(X2 - lo), abs(X2 - hi)) > 1e-3 * hi) decision(L, !(lo < X2 && X2 < hi), tag)
}
for (i in 1:40) {
  n1 <- sample(c(2, 3, 8, 25, 300), 1); n2 <- sample(c(2, 4, 10, 60), 1)
  m1 <- round(rnorm(1, 50, 5), 2); m2 <- round(rnorm(1, 50, 5), 2); d0 <- sample(c(0, 1.5, -2), 1)
  v1 <- round(rexp(1, 0.05), 3) + 0.01; v2 <- if (i %% 5 == 0) v1 else round(rexp(1, 0.05), 3) + 0.01
  a <- sample(c(0.05, 0.01, 0.1), 1)
  L <- run_tb(c("testes", "diferenca", "--media1", fmt(m1), "--n1", n1, "--variancia1", fmt(v1), "--media2", fmt(m2),
                "--n2", n2, "--variancia2", fmt(v2), "--h0", fmt(d0), "--alfa", fmt(a)))
  if (v1 > v2) { Fc <- v1 / v2; V1 <- n1 - 1; V2 <- n2 - 1 } else { Fc <- v2 / v1; V1 <- n2 - 1; V2 <- n1 - 1 }
  PF <- pf(Fc, V1, V2, lower.tail = FALSE)
  sp <- ((n1 - 1) * v1 + (n2 - 1) * v2) / (n1 + n2 - 2); nu <- n1 + n2 - 2
  tc <- (m1 - m2 - d0) / sqrt(sp * (1 / n1 + 1 / n2)); P <- 2 * pt(abs(tc), nu, lower.tail = FALSE)
  nu2 <- max(1, (v1 / n1 + v2 / n2)^2 / ((v1 / n1)^2 / (n1 - 1) + (v2 / n2)^2 / (n2 - 1)))
  nu2i <- round(nu2)  # R rounds halves to even, as the program does
  tc2 <- (m1 - m2 - d0) / sqrt(v1 / n1 + v2 / n2); P2 <- 2 * pt(abs(tc2), nu2i, lower.tail = FALSE)
  tag <- sprintf("diff #%d", i)
  check(paste(tag, "Fc"), grab(L, "Fc="), Fc, 0.51e-3, 0)
  check(paste(tag, "V1"), grab(L, "Fc=", 3), V1, 0); check(paste(tag, "V2"), grab(L, "Fc=", 5), V2, 0)
  check(paste(tag, "PF"), grab(L, "P(F* >", 2), PF, 0.51e-4, 0)
  check(paste(tag, "pooled"), grab(L, "Variância combinada (pooled):"), sp, t6, 1e-12)
  check(paste(tag, "tc"), grab(L, "t calculado: tc =", occ = 1), tc, t6, 1e-12)
  check(paste(tag, "P"), grab(L, "Probabilidade:    P(t>|tc|)=", occ = 1), P, T_ABS, 0)
  check(paste(tag, "nu'"), grab(L, "Graus de liberdade:", occ = 2), floor(nu2 + 0.5), 0)
  check(paste(tag, "tc'"), grab(L, "t calculado: tc =", occ = 2), tc2, t6, 1e-12)
  check(paste(tag, "P'"), grab(L, "Probabilidade:    P(t>|tc|)=", occ = 2), P2, T_ABS, 0)
}
quit(status = if (summary_tally("testes") > 0) 1 else 0)
