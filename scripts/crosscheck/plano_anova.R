# Reference numbers of tests/batch/plan_anova_test.cpp: the split plots that "tolmex-batch
# plano" lays out, with the response the test writes into them, analysed by aov() with the
# whole-plot error as an Error() stratum. Prints each term's df and sum of squares, and the
# residual of each stratum, with 17 significant digits.
#   Rscript scripts/crosscheck/plano_anova.R
options(digits = 17)
show <- function(tag, fit) {
  cat("==", tag, "\n")
  for (s in names(fit)[-1]) {
    tab <- summary(fit[[s]])[[1]]
    for (i in seq_len(nrow(tab)))
      cat(sprintf("%-12s %-22s %3d %.17g\n", s, trimws(rownames(tab)[i]), tab[i, "Df"], tab[i, "Sum Sq"]))
  }
}

# DIC split plot: A, C (2 levels each, plots) x B (3 levels, subplots), 3 replicates.
d <- expand.grid(r = 1:3, a = 1:2, c = 1:2, s = 1:3)
d$y <- 20 + d$r + 2 * d$a - d$c + 1.5 * d$s - 0.7 * d$a * d$s + 0.4 * d$c * d$s +
  ((5 * d$r + 3 * d$a + 2 * d$c + 7 * d$s + d$r * d$a + 2 * d$r * d$s + d$r * d$c) %% 11) / 3
d$R <- factor(d$r); d$A <- factor(d$a); d$C <- factor(d$c); d$B <- factor(d$s)
show("dic split", aov(y ~ A * C * B + Error(R:A:C), data = d))

# DBC split plot: A (3 levels, plots) x B, C (2 levels each, subplots), 3 blocks.
e <- expand.grid(b = 1:3, a = 1:3, s = 1:2, c = 1:2)
e$y <- 40 + 3 * e$b + 2 * e$a - 1.5 * e$c + 0.8 * e$s + 0.6 * e$a * e$s - 0.4 * e$c * e$s +
  ((7 * e$b + 3 * e$a + 5 * e$c + 11 * e$s + 2 * e$a * e$s + e$b * e$c + e$a * e$b) %% 13) / 4
e$Bl <- factor(e$b); e$A <- factor(e$a); e$B <- factor(e$s); e$C <- factor(e$c)
show("dbc split", aov(y ~ Bl + A * B * C + Error(Bl:A), data = e))

# Lattice 3x3 in 4 replicates as "tolmex-batch plano latice --repeticoes 4 --blocos 3
# --tamanho 3 --semente 5" lays it out (replicate, block, treatment of each plot), analysed
# within blocks: replicates, blocks within replicates, treatments adjusted for blocks.
lay <- matrix(c(1,1,3, 1,1,2, 1,1,5, 1,2,9, 1,2,7, 1,2,1, 1,3,8, 1,3,4, 1,3,6,
                2,1,9, 2,1,2, 2,1,8, 2,2,1, 2,2,6, 2,2,5, 2,3,7, 2,3,4, 2,3,3,
                3,1,4, 3,1,9, 3,1,5, 3,2,6, 3,2,2, 3,2,7, 3,3,8, 3,3,1, 3,3,3,
                4,1,8, 4,1,7, 4,1,5, 4,2,6, 4,2,3, 4,2,9, 4,3,4, 4,3,2, 4,3,1), ncol = 3, byrow = TRUE)
l <- data.frame(r = lay[, 1], b = lay[, 2], t = lay[, 3])
l$y <- 30 + 0.9 * l$t + 1.2 * l$r + ((2 * l$b + l$r) %% 3) + ((5 * l$t + 3 * l$r + 7 * l$b) %% 7) / 4
l$R <- factor(l$r); l$B <- factor(l$b); l$T <- factor(l$t)
cat("== lattice intra-block\n")
tab <- anova(lm(terms(y ~ R + R:B + T, keep.order = TRUE), data = l))
for (i in seq_len(nrow(tab)))
  cat(sprintf("%-22s %3d %.17g\n", rownames(tab)[i], tab[i, "Df"], tab[i, "Sum Sq"]))
# The same lattice by type III sums of squares (sum-to-zero contrasts), as the least-squares
# analysis of non-orthogonal data reports it by default.
suppressMessages(library(car))
options(contrasts = c("contr.sum", "contr.poly"))
cat("== lattice intra-block, type III\n")
tab3 <- Anova(lm(y ~ R + R:B + T, data = l), type = 3)
for (i in seq_len(nrow(tab3)))
  cat(sprintf("%-22s %3d %.17g\n", rownames(tab3)[i], tab3[i, "Df"], tab3[i, "Sum Sq"]))
