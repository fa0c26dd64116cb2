# Reference numbers of the least-squares analysis of variance (tests/linear/ and
# tests/anova/least_squares_test.cpp hold them as data): lm(), anova() (Type I),
# car::Anova(type = 2 | 3) with contr.sum, emmeans with pairs(adjust = "tukey").
# Nested terms whose margins are absent are coded explicitly (sum to zero within each
# level of the container), as the model language means them; those Types are computed from
# explicit model matrices by the same rule: Type III drops a term's columns from the full
# model, Type II compares the models without the terms that contain it.
#   Rscript scripts/crosscheck/minimos_quadrados.R
suppressMessages({ library(car); library(emmeans) })
options(contrasts = c("contr.sum", "contr.poly"), digits = 15)
pr <- function(tag, x) cat(sprintf("%-28s %s\n", tag, paste(sprintf("%.15g", x), collapse = " ")))
rss <- function(X, y) sum(lm.fit(X, y)$residuals^2)
# Types I, II, III from explicit column blocks (list of matrices, model order) and the
# "contains" relation (contains[[i]]: indices of the terms whose factor set contains term i).
types <- function(blocks, y, contains) {
  one <- matrix(1, length(y), 1); k <- length(blocks)
  X <- function(idx) do.call(cbind, c(list(one), blocks[idx]))
  full <- rss(X(seq_len(k)), y)
  t1 <- sapply(seq_len(k), function(i) rss(X(seq_len(i - 1)), y) - rss(X(seq_len(i)), y))
  t2 <- sapply(seq_len(k), function(i) { keep <- setdiff(seq_len(k), c(i, contains[[i]]))
    rss(X(keep), y) - rss(X(c(keep, i)), y) })
  t3 <- sapply(seq_len(k), function(i) rss(X(setdiff(seq_len(k), i)), y) - full)
  list(I = t1, II = t2, III = t3, res = full, dfres = length(y) - qr(X(seq_len(k)))$rank)
}
within <- function(b, a) {  # sum-to-zero coding of b within each level of a
  cols <- list()
  for (lv in levels(a)) { s <- a == lv; bl <- droplevels(b[s]); L <- nlevels(bl); if (L < 2) next
    C <- contr.sum(L); M <- matrix(0, length(b), L - 1); M[s, ] <- C[as.integer(bl), , drop = FALSE]
    cols[[length(cols) + 1]] <- M }
  do.call(cbind, cols)
}
cs <- function(f) { f <- droplevels(factor(f)); contr.sum(nlevels(f))[as.integer(f), , drop = FALSE] }
prod2 <- function(A, B) do.call(cbind, lapply(seq_len(ncol(B)), function(j) A * B[, j]))

cat("== mtcars: cyl, am, cyl*am\n")
d <- transform(mtcars, cyl = factor(cyl), am = factor(am))
m <- lm(mpg ~ cyl * am, d)
pr("I", anova(m)[, 2]); pr("II", Anova(m, type = 2)[1:3, 1]); pr("III", Anova(m, type = 3)[2:4, 1])
pr("res", c(deviance(m), df.residual(m)))
e <- emmeans(m, ~ cyl); s <- summary(e); pr("emm cyl", s$emmean); pr("emm cyl SE", s$SE)
pr("emm cyl cov", as.vector(vcov(e)))
p <- summary(pairs(e, adjust = "tukey")); pr("pairs cyl SE", p$SE); pr("pairs cyl p", p$p.value)
e <- emmeans(m, ~ am); pr("emm am", summary(e)$emmean); pr("emm am SE", summary(e)$SE)

cat("== npk: block N P K N*P N*K P*K N*P*K\n")
m <- lm(yield ~ block + N * P * K, npk)
pr("I", anova(m)[, 2]); pr("I df", anova(m)[, 1]); cat("aliased", names(which(is.na(coef(m)))), "\n")
m2 <- lm(yield ~ block + N + P + K + N:P + N:K + P:K, npk)
pr("II", Anova(m2, type = 2)[1:7, 1]); pr("III", Anova(m2, type = 3)[2:8, 1])
pr("res", c(deviance(m2), df.residual(m2)))
pr("F N (I)", anova(m2)[2, 4])

cat("== RCBD, one lost plot: Bloco Trat\n")
rc <- expand.grid(Trat = factor(1:5), Bloco = factor(1:4))
rc$y <- c(12.1, 14.3, 11.8, 15.2, 13.0, 12.8, 15.1, 12.0, 16.0, 13.9,
          11.5, 13.6, 10.9, 14.8, 12.2, 13.3, 15.9, 12.7, 16.4, 14.1)
rc$y[8] <- NA  # Trat 3 in Bloco 2
m <- lm(y ~ Bloco + Trat, rc)
pr("I", anova(m)[, 2]); pr("II", Anova(m, type = 2)[1:2, 1]); pr("III", Anova(m, type = 3)[2:3, 1])
pr("res", c(deviance(m), df.residual(m)))
pr("fitted lost", predict(m, rc[8, ]))
o <- rc[-8, ]; B <- sum(o$y[o$Bloco == 2]); Tt <- sum(o$y[o$Trat == 3]); G <- sum(o$y)
pr("Yates", (4 * B + 5 * Tt - G) / (3 * 4))
e <- emmeans(m, ~ Trat); s <- summary(e); pr("emm Trat", s$emmean); pr("emm Trat SE", s$SE)
p <- summary(pairs(e, adjust = "tukey")); pr("pairs Trat SE", p$SE); pr("pairs Trat p", p$p.value)

cat("== proportional 2x2 (2, 4 / 1, 2): A B A*B\n")
pp <- data.frame(A = factor(c(1, 1, 1, 1, 1, 1, 2, 2, 2)), B = factor(c(1, 1, 2, 2, 2, 2, 1, 2, 2)),
                 y = c(5.1, 4.7, 6.3, 6.8, 5.9, 6.1, 7.4, 8.8, 8.1))
m <- lm(y ~ A * B, pp)
pr("I", anova(m)[, 2]); pr("II", Anova(m, type = 2)[1:3, 1]); pr("III", Anova(m, type = 3)[2:4, 1])
pr("res", c(deviance(m), df.residual(m)))

cat("== B(A) with unequal subsamples: A B(A)\n")
ba <- data.frame(A = factor(c(1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2)), B = factor(c(1, 1, 1, 2, 2, 1, 1, 2, 3, 3, 3)),
                 y = c(3.2, 3.9, 3.5, 4.8, 5.1, 6.0, 6.6, 5.2, 7.7, 7.1, 7.9))
bl <- list(cs(ba$A), within(ba$B, ba$A))
t <- types(bl, ba$y, list(2, integer(0)))
pr("I", t$I); pr("II", t$II); pr("III", t$III); pr("res", c(t$res, t$dfres))

cat("== mtcars cyl*am, no margins: cyl*am alone\n")
d <- transform(mtcars, cyl = factor(cyl), am = factor(am))
t <- types(list(prod2(cs(d$cyl), cs(d$am))), d$mpg, list(integer(0)))
pr("I", t$I); pr("res", c(t$res, t$dfres))

cat("== 3x3 triple lattice, intra-block: rep bloco(rep) trat\n")
lat <- data.frame(rep = factor(rep(1:3, each = 9)), bloco = factor(rep(rep(1:3, each = 3), 3)),
  trat = factor(c(1,2,3, 4,5,6, 7,8,9,  1,4,7, 2,5,8, 3,6,9,  1,5,9, 2,6,7, 3,4,8)),
  y = c(10.2, 11.5, 9.8, 12.1, 13.4, 11.0, 9.1, 10.7, 12.6,
        10.9, 12.8, 9.6, 11.1, 13.0, 10.2, 9.5, 11.9, 12.0,
        11.4, 13.9, 13.1, 12.0, 11.8, 10.1, 10.3, 12.2, 11.3))
m <- lm(terms(y ~ rep + rep:bloco + trat, keep.order = TRUE), lat)
pr("I", anova(m)[, 2]); pr("I df", anova(m)[, 1])
bl <- list(cs(lat$rep), within(lat$bloco, lat$rep), cs(lat$trat))
t <- types(bl, lat$y, list(2, integer(0), integer(0)))
pr("II", t$II); pr("III", t$III); pr("res", c(t$res, t$dfres))
e <- emmeans(m, ~ trat); s <- summary(e); pr("emm trat", s$emmean); pr("emm trat SE", s$SE)

cat("== A*B with an empty cell (A3 x B2 empty): A B A*B\n")
ec <- expand.grid(r = 1:2, B = factor(1:3), A = factor(1:3)); ec <- ec[!(ec$A == 3 & ec$B == 2), ]
ec$y <- c(4.1, 4.5, 5.2, 5.9, 6.1, 6.4, 5.0, 5.6, 6.9, 7.3, 7.0, 7.7, 6.2, 6.0, 8.1, 8.8)
m <- lm(y ~ A * B, ec)
pr("I", anova(m)[, 2]); pr("I df", anova(m)[, 1]); pr("II", Anova(m, type = 2)[1:3, 1])
pr("res", c(deviance(m), df.residual(m)))
