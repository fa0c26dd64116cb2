# Class counts by findInterval on the breaks the frequency distribution builds (each lower
# limit the previous upper limit plus the width): Rscript classes_oracle.R
samples <- list(
  mixed37 = ((1:37 * 7919) %% 10007) / 97.3 - 40,
  ties60 = floor(((1:60 * 7919) %% 1009) / 150),
  wide250 = exp(((1:250 * 7919) %% 1009) / 150)
)
for (nm in names(samples)) {
  x <- sort(samples[[nm]]); n <- length(x); r <- max(x) - min(x)
  k_memp <- if (n <= 100) round(sqrt(n)) else round(5 * log10(n))
  k_scott <- round(r * n^(1/3) / (3.49 * sd(x))) + 1
  for (k in c(k_memp, k_scott, 4)) {
    w <- r / (k - 1)
    breaks <- cumsum(c(min(x) - w / 2, rep(w, k)))
    counts <- tabulate(findInterval(x, breaks), nbins = k)
    cat(sprintf("    {\"%s\", %d, {%s}},\n", nm, k, paste(counts, collapse = ", ")))
  }
}
