// Fits the programme table to the phone's width and softens its rows.
(function () {
  var tables = document.getElementsByTagName('table');
  for (var i = 0; i < tables.length; i++) {
    tables[i].style.width = '100%';
    tables[i].style.fontSize = '14px';
  }
  document.body.style.margin = '8px';
})();
