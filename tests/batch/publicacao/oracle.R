# Reference letters for the tables for publication, computed with base R only: Tukey's
# critical difference from qtukey and the residual mean square of aov, and letters from
# the maximal runs of sorted means within it ("a" for the run holding the largest mean).
# Run: Rscript oracle.R   (writes the CSV tables and prints the expected letters)
set.seed(15)
letras <- function(means, dms) {
  o <- order(-means); m <- means[o]; k <- length(m)
  groups <- list(); lastEnd <- 0
  for (i in 1:k) {
    j <- i
    while (j < k && m[i] - m[j + 1] <= dms + 1e-12) j <- j + 1
    if (j > lastEnd) { groups <- c(groups, list(i:j)); lastEnd <- j }
  }
  lab <- rep("", k)
  for (g in seq_along(groups)) for (p in groups[[g]]) lab[p] <- paste0(lab[p], letters[g])
  res <- character(k); res[o] <- lab; names(res) <- names(means); res
}
tukey <- function(k, df, mse, r, alpha = 0.05) qtukey(1 - alpha, k, df) * sqrt(mse / r)
show <- function(title, l) cat(title, ":", paste(names(l), l, sep = "=", collapse = " "), "\n")

# One-way trial: six treatments, four replicates.
trat <- rep(paste0("T", 1:6), each = 4)
mu <- c(T1 = 20, T2 = 22, T3 = 23, T4 = 25, T5 = 26, T6 = 30)
y <- round(mu[trat] + rnorm(24, 0, 1.6), 1)
dic <- data.frame(Trat = trat, Rep = rep(1:4, 6), Y = y)
write.csv(dic, "dic.csv", row.names = FALSE, quote = FALSE)
fit <- aov(Y ~ Trat, dic)
mse <- deviance(fit) / df.residual(fit)
m <- tapply(dic$Y, dic$Trat, mean)
show("dic Trat", letras(m, tukey(6, df.residual(fit), mse, 4)))

# 3 x 4 factorial in three blocks with interaction.
g <- expand.grid(B = paste0("B", 1:4), A = paste0("A", 1:3), Bloco = 1:3)
eff <- outer(c(0, 3, 5), c(0, 2, 4, 1), "+"); eff[3, 4] <- 9; eff[1, 2] <- -1
y <- round(40 + eff[cbind(as.integer(g$A), as.integer(g$B))] + c(0.8, -0.5, 0.2)[g$Bloco] +
           rnorm(nrow(g), 0, 1.2), 1)
fat <- data.frame(Bloco = g$Bloco, A = g$A, B = g$B, Y = y)
write.csv(fat, "fat34.csv", row.names = FALSE, quote = FALSE)
fit <- aov(Y ~ factor(Bloco) + A * B, fat)
df <- df.residual(fit); mse <- deviance(fit) / df
show("fat A", letras(tapply(fat$Y, fat$A, mean), tukey(3, df, mse, 12)))
show("fat B", letras(tapply(fat$Y, fat$B, mean), tukey(4, df, mse, 9)))
for (b in levels(fat$B)) { s <- fat[fat$B == b, ]
  show(paste("fat A dentro de", b), letras(tapply(s$Y, droplevels(s$A), mean), tukey(3, df, mse, 3))) }
for (a in levels(fat$A)) { s <- fat[fat$A == a, ]
  show(paste("fat B dentro de", a), letras(tapply(s$Y, droplevels(s$B), mean), tukey(4, df, mse, 3))) }

# Split plot: tillage (P) in main plots, four cultivars (C) in subplots, four blocks.
g <- expand.grid(C = paste0("C", 1:4), P = c("P1", "P2", "P3"), Bloco = 1:4)
plot <- rnorm(12, 0, 2)[(g$Bloco - 1) * 3 + as.integer(g$P)]
y <- round(60 + c(0, 2, 5)[as.integer(g$P)] + c(0, 4, 7, 3)[as.integer(g$C)] + plot +
           rnorm(nrow(g), 0, 1.5), 1)
sp <- data.frame(Bloco = g$Bloco, P = g$P, C = g$C, Y = y)
write.csv(sp, "parcela.csv", row.names = FALSE, quote = FALSE)
fit <- aov(Y ~ factor(Bloco) + P + Error(factor(Bloco):P) + C + P:C, sp)
w <- fit[["Within"]]; dfb <- df.residual(w); mseb <- deviance(w) / dfb
show("parcela C", letras(tapply(sp$Y, sp$C, mean), tukey(4, dfb, mseb, 12)))
