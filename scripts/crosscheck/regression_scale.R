# Reference values of tests/regression/scale_test.cpp: R's lm on data whose scale or
# position strain a fit by cross products.
#   Rscript scripts/crosscheck/regression_scale.R
options(digits = 17)
show <- function(label, fit) {
  s <- summary(fit)
  cat(label, "\n")
  print(coef(fit))
  cat("r.squared", s$r.squared, "\n")
  cat("t", coef(s)[, 3], "\n")
  cat("sigma", s$sigma, "\n")
  cat("fstat", s$fstatistic, "\n")
}
# X near 1e8 with X and X^2 spread over +-5e5: R keeps both terms.
u <- seq(-5e5, 5e5, length = 21); x <- 1e8 + u
y <- 1 + 2e-3 * u + 2.81e-10 * u^2 + sin(1:21) / 10
show("x near 1e8, wide", lm(y ~ x + I(x^2)))
# X = 1e8 + 1..20: X^2 is X to 1 part in 1e14; R's QR leaves one of them out (NA).
u <- 1:20; x <- 1e8 + u
y <- 1 + 2e-3 * u + 2.81e-4 * u^2 + sin(1:20) / 10
show("x near 1e8, narrow", lm(y ~ x + I(x^2)))
# Data near 1e-170 and the same data at unit scale.
x <- 1:10; y <- 2 + 3 * x + sin(x)
show("unit scale", lm(y ~ x))
show("near 1e-170", lm(I(y * 1e-170) ~ I(x * 1e-170)))
