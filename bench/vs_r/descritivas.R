# Descriptive statistics of one column, as
#   tolmex-batch descritivas --tabela big.csv --variavel peso
d <- read.table(commandArgs(trailingOnly = TRUE)[1], header = TRUE, sep = ";")
x <- d$peso
n <- length(x)
print(c(n = n, media = mean(x), harm = 1 / mean(1 / x), geom = exp(mean(log(x))),
        var = var(x) * (n - 1) / n, sd = sd(x), cv = sd(x) / mean(x) * 100,
        ep = sd(x) / sqrt(n), soma = sum(x), sq = sum(x^2), min = min(x), max = max(x)))
print(quantile(x, c(0.01, 0.05, 0.1, 0.25, 0.5, 0.75, 0.9, 0.95, 0.99), type = 2))
m3 <- mean((x - mean(x))^3); m4 <- mean((x - mean(x))^4)
print(c(assimetria = m3 / var(x)^1.5, curtose = m4 / var(x)^2 - 3))
