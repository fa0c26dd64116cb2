# Reference percentiles from R's quantile(): Rscript percentiles_oracle.R > percentiles_r.txt
# Each line: sample n m method then the m-1 estimates for p = (1/m)*i, i = 1..m-1 (the last
# row, p = 0.9999999, is not a quantile R computes). Methods 1..5 are R's types 4, 3, 1, 6, 2.
# Samples: "d" distinct values, "t" values with many ties, both in a scrambled order.
#
# R 4.2 applies no tolerance to n*p in the discontinuous types 1-3, and a p = i/m in floating
# point can put n*p an ulp off the whole (or, for type 3, half) number it stands for; no
# double p puts it there exactly. At those points the reference is taken from R on both
# sides of the jump: type 1 is the step on the left, type 2 the mean of the two steps, and
# type 3 the step of even order.
types <- c(4, 3, 1, 6, 2)
ns <- c(1:12, 15, 19, 20, 29, 33, 40, 50, 64, 77, 99, 100, 101)
ref <- function(x, n, p, type) {
  q <- function(pp) quantile(x, min(max(pp, 0), 1), type = type, names = FALSE)
  np <- n * p
  if (type %in% c(1, 2)) {
    t <- round(np)
    if (abs(np - t) < 1e-9 && t >= 1) {
      left <- q((t - 0.5) / n); right <- q((t + 0.5) / n)
      return(if (type == 1) left else (left + right) / 2)
    }
  } else if (type == 3) {
    t <- round(np - 0.5)
    if (abs(np - 0.5 - t) < 1e-9 && t >= 1) {
      # the two candidates are x(t) and x(t+1): the one of even order
      return(if (t %% 2 == 0) q((t - 0.25) / n) else q((t + 0.75) / n))
    }
  }
  q(p)
}
for (kind in c("d", "t")) for (n in ns) {
  k <- 1:n
  x <- if (kind == "d") ((k * 7919) %% 1009) / 8 else floor(((k * 7919) %% 1009) / 150)
  for (m in c(20, 40, 100)) for (meth in 1:5) {
    p <- (1 / m) * (1:(m - 1))
    v <- sapply(p, function(pi) ref(x, n, pi, types[meth]))
    cat(kind, n, m, meth, sprintf("%.15g", v), "\n")
  }
}
