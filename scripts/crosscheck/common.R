# Shared helpers of the cross-check scripts: run tolmex-batch, read numbers out of its
# report, compare them with values computed here, and keep a tally of the comparisons.
options(digits = 17, warn = 1)

TB <- Sys.getenv("TOLMEX_BATCH", "build/tolmex-batch")
WORK <- Sys.getenv("CROSSCHECK_TMP", file.path(tempdir(), "crosscheck"))
dir.create(WORK, showWarnings = FALSE, recursive = TRUE)

.tally <- new.env()
.tally$n <- 0L
.tally$bad <- 0L
.tally$cases <- 0L
.tally$msgs <- character()

# Runs tolmex-batch with the given arguments; returns the report lines (status attached).
run_tb <- function(args, expect_status = 0L) {
  out <- suppressWarnings(system2(TB, shQuote(args), stdout = TRUE, stderr = FALSE))
  st <- attr(out, "status"); if (is.null(st)) st <- 0L
  .tally$cases <- .tally$cases + 1L
  if (!is.na(expect_status) && st != expect_status) {
    note(sprintf("exit status %d (expected %d) for: %s", st, expect_status,
                 paste(args, collapse = " ")))
  }
  bad <- grep("nan|inf|NaN|Inf", out, value = TRUE)
  bad <- bad[!grepl("inferior|Informe|infer", bad)]
  if (length(bad)) note(sprintf("non-finite text in report of %s: %s",
                                paste(args, collapse = " "), bad[1]))
  attr(out, "status") <- st
  out
}

note <- function(msg) {
  .tally$bad <- .tally$bad + 1L
  .tally$msgs <- c(.tally$msgs, msg)
  message("MISMATCH: ", msg)
}

# Numbers in a line (point or comma decimals, signs, exponents).
nums <- function(line) {
  if (!length(line)) return(numeric())
  line <- line[1]
  m <- regmatches(line, gregexpr("[-+]?[0-9]+([.,][0-9]+)?([eE][-+]?[0-9]+)?", line))[[1]]
  as.numeric(sub(",", ".", m, fixed = TRUE))
}

# The k-th number after `label` on the first (or `occ`-th) line starting with it.
grab <- function(lines, label, k = 1, occ = 1, fixed = TRUE) {
  hit <- which(startsWith(lines, label))
  if (length(hit) < occ) return(NA_real_)
  rest <- substring(lines[hit[occ]], nchar(label) + 1)
  v <- nums(rest)
  if (length(v) < k) NA_real_ else v[k]
}

# Compares one value; tol is absolute, rel relative (the larger allowance wins).
check <- function(what, got, want, tol = 0, rel = 1e-10) {
  .tally$n <- .tally$n + 1L
  if (is.na(want) && is.na(got)) return(invisible(TRUE))
  allow <- max(tol, rel * abs(want))
  if (is.na(got) || is.na(want) || abs(got - want) > allow) {
    note(sprintf("%s: tolmex %s, reference %s (diff %.3g, allowed %.3g)", what,
                 format(got, digits = 17), format(want, digits = 17),
                 abs(got - want), allow))
    return(invisible(FALSE))
  }
  invisible(TRUE)
}

summary_tally <- function(name) {
  cat(sprintf("%-14s runs %4d  comparisons %6d  mismatches %4d\n", name,
              .tally$cases, .tally$n, .tally$bad))
  invisible(.tally$bad)
}

write_csv_sc <- function(path, df, dec = ".") {
  # Semicolon-separated, the way spreadsheets of the users write them.
  cols <- lapply(df, function(v) {
    if (is.numeric(v)) {
      s <- ifelse(is.na(v), "", format(v, digits = 17, scientific = FALSE, trim = TRUE))
      s <- sub("\\.?0+$", "", ifelse(grepl("\\.", s), s, paste0(s, ".")))
      s <- sub("\\.$", "", s)
      if (dec == ",") s <- chartr(".", ",", s)
      s
    } else ifelse(is.na(v), "", as.character(v))
  })
  lines <- do.call(paste, c(cols, sep = ";"))
  writeLines(c(paste(names(df), collapse = ";"), lines), path)
}
