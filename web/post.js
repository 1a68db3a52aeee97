// Both `require('./minipas.js')` and `require('./minipas.js').createMinipas`
// give the factory.
if (typeof module === 'object' && module.exports) module.exports.createMinipas = createMinipas;
