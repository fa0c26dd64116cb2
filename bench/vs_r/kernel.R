# Gaussian kernel density of peso on 300 points with bandwidth 1.06 s n^(-1/5), printing the
# data and the estimate as the report does, as
#   tolmex-batch kernel --tabela big.csv --variavel peso --pontos 300 (answers: No, Yes)
d <- read.table(commandArgs(trailingOnly = TRUE)[1], header = TRUE, sep = ";")
x <- sort(d$peso)
n <- length(x)
h <- 1.06 * sqrt(mean((x - mean(x))^2)) * n^(-0.2)
f <- density(x, bw = h, kernel = "gaussian", n = 300, from = x[1] - 2 * h, to = x[n] + 2 * h)
writeLines(formatC(x, width = 15, digits = 12, format = "f"))
writeLines(paste(formatC(f$x, width = 15, digits = 12, format = "f"),
                 formatC(f$y, width = 15, digits = 12, format = "f")))
