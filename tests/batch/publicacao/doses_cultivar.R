# A 3 x 5 factorial in four blocks: nitrogen doses (kg/ha) on the grain yield (t/ha) of
# three cultivars, each with its own quadratic response. Writes doses_cultivar.csv and
# prints, for each cultivar, the coefficients of the regression of the cell means on the
# dose (degree 1 and 2) that the tables for publication must print.
# Run: Rscript doses_cultivar.R
set.seed(1507)
cult <- c("Precoce", "Media", "Tardia")
b0 <- c(Precoce = 2.10, Media = 2.35, Tardia = 1.90)
b1 <- c(Precoce = 0.0255, Media = 0.0190, Tardia = 0.0150)
b2 <- c(Precoce = -0.0001, Media = -0.00006, Tardia = 0)
bloco <- c(0.12, -0.05, 0.08, -0.15)
d <- expand.grid(Dose = c(0, 50, 100, 150, 200), Cultivar = cult, Bloco = 1:4,
                 stringsAsFactors = FALSE)
d <- d[, c("Bloco", "Cultivar", "Dose")]
mu <- b0[d$Cultivar] + b1[d$Cultivar] * d$Dose + b2[d$Cultivar] * d$Dose^2 + bloco[d$Bloco]
d$Prod <- round(mu + rnorm(nrow(d), 0, 0.18), 2)
write.csv(d, "doses_cultivar.csv", row.names = FALSE, quote = FALSE)
m <- aggregate(Prod ~ Cultivar + Dose, d, mean)
for (deg in 1:2) for (cv in cult) {
  s <- m[m$Cultivar == cv, ]
  fit <- lm(Prod ~ poly(Dose, deg, raw = TRUE), s)
  cat(sprintf("grau %d %s: %s  R2=%.4f%%\n", deg, cv,
              paste(sprintf("%.10g", coef(fit)), collapse = " "), 100 * summary(fit)$r.squared))
}
