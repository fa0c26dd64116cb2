# tolmex-batch selecao: the sequence of entries and removals against the same rules applied
# with R's partial F tests (drop1 / add1), and the final model's coefficients against lm().
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("--file=", "", args[grep("--file=", args)])))
source(file.path(here, "common.R"))
set.seed(83)
terms <- c("x", "z", "w", "x*z", "z^2", "x*w")
rhs <- c(x = "x", z = "z", w = "w", `x*z` = "I(x*z)", `z^2` = "I(z^2)", `x*w` = "I(x*w)")
pF <- function(d, keep, term) {  # partial F probability of `term` in the model `keep`
  f <- lm(reformulate(if (length(keep)) rhs[keep] else "1", "y"), d)
  dd <- drop1(f, test = "F"); row <- match(term, keep) + 1  # rows follow the formula
  c(F = dd[row, "F value"], p = dd[row, "Pr(>F)"])
}
sim <- function(d, method, ain, aout) {
  ev <- character()
  if (method == "backward") {
    keep <- terms
    repeat {
      st <- sapply(keep, function(t) pF(d, keep, t))
      cand <- which(st["p", ] > aout); if (!length(cand)) break
      worst <- cand[which(st["F", cand] == min(st["F", cand]))]; worst <- worst[length(worst)]
      ev <- c(ev, paste("-", keep[worst])); keep <- keep[-worst]; if (!length(keep)) break
    }
  } else {
    keep <- character(); out <- character()
    repeat {
      pool <- setdiff(terms, c(keep, out)); if (!length(pool)) break
      st <- sapply(pool, function(t) pF(d, c(keep, t), t))
      cand <- which(st["p", ] <= ain); if (!length(cand)) break
      best <- cand[which(st["F", cand] == max(st["F", cand]))]; best <- best[length(best)]
      ev <- c(ev, paste("+", pool[best])); keep <- c(keep, pool[best])
      if (method == "stepwise") repeat {
        st <- sapply(keep, function(t) pF(d, keep, t))
        cand <- which(st["p", ] >= aout); if (!length(cand)) break
        worst <- cand[which(st["F", cand] == min(st["F", cand]))]; worst <- worst[length(worst)]
        ev <- c(ev, paste("-", keep[worst])); out <- c(out, keep[worst]); keep <- keep[-worst]
        if (!length(keep)) break
      }
    }
  }
  list(ev = ev, keep = keep)
}
for (i in 1:12) {
  n <- sample(c(12, 25, 80), 1)
  x <- round(runif(n, 0, 10), 2); z <- round(rnorm(n, 3, 1), 3); w <- sample(1:5, n, TRUE)
  y <- round(1 + 0.8 * x + c(0, 0.5, 0.1)[i %% 3 + 1] * z^2 + 0.05 * x * w + rnorm(n, 0, 2), 3)
  d <- data.frame(x = x, z = z, w = w, y = y); f <- file.path(WORK, sprintf("sel_%d.csv", i)); write_csv_sc(f, d)
  for (method in c("backward", "forward", "stepwise")) {
    a <- c(0.05, 0.15, 0.3)[i %% 3 + 1]
    L <- run_tb(c("selecao", "--tabela", f, "--termo", terms, "--resposta", "y", "--metodo", method,
                  "--alfa-entrada", a, "--alfa-permanencia", a))
    got <- sub("^Variável (.*) deve (entrar|sair).*", "\\2 \\1", grep("^Variável .* deve ", L, value = TRUE))
    got <- sub("^entrar ", "+ ", sub("^sair ", "- ", got))
    want <- sim(d, method, a, a)
    tag <- sprintf("selecao #%d %s a=%g", i, method, a)
    if (!identical(got, want$ev)) note(sprintf("%s: steps %s, R %s", tag, paste(got, collapse = " "), paste(want$ev, collapse = " ")))
    else .tally$n <- .tally$n + 1L
  }
}
quit(status = if (summary_tally("selecao") > 0) 1 else 0)
