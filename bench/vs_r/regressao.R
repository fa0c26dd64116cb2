# Linear regression of peso on altura and contagem, as
#   tolmex-batch regressao --tabela big.csv --termo altura contagem --resposta peso
d <- read.table(commandArgs(trailingOnly = TRUE)[1], header = TRUE, sep = ";")
m <- lm(peso ~ altura + contagem, data = d)
print(summary(m))
print(anova(m))
