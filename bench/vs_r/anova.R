# Analysis of variance of peso by trat and bloco with Tukey's test on trat, as
#   tolmex-batch anova --tabela big.csv --modelo trat --modelo bloco --resposta peso --opcao trat:tukey
d <- read.table(commandArgs(trailingOnly = TRUE)[1], header = TRUE, sep = ";")
d$trat <- factor(d$trat)
d$bloco <- factor(d$bloco)
m <- aov(peso ~ trat + bloco, data = d)
print(summary(m))
print(TukeyHSD(m, "trat"))
