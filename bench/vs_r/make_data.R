# The 10^6-row table of the whole-process comparisons: a treatment (12 levels), a block (4),
# two measurements and a count, ";" between fields and "." decimals.
set.seed(1)
n <- 1e6
trat <- paste0("T", (0:(n - 1)) %% 12)
bloco <- (0:(n - 1)) %% 4 + 1
peso <- round(10 + ((0:(n - 1)) %% 12) * 0.5 + bloco * 0.3 + rnorm(n, 0, 2), 3)
altura <- round(100 + rnorm(n, 0, 10), 2)
contagem <- sample(0:40, n, replace = TRUE)
args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args)) args[1] else "big.csv"
write.table(data.frame(trat, bloco, peso, altura, contagem), out, sep = ";", quote = FALSE,
            row.names = FALSE)
