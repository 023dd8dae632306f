# Wraps the module's JavaScript (IN) in a function (OUT), whose source text
# the page puts into its worker's Blob.
file(READ ${IN} module)
file(WRITE ${OUT} "function ogdenFitModuleFactory() {\n${module}\nreturn OgdenFitModule;\n}\n")
